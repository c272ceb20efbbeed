/*
 * Builds the settings dialog from absolute positions, fills it from the owner's Settings, and
 * writes back in two ways. A colour button writes its Settings field and repaints at once through
 * PickColor. The other controls reach Settings only when OK runs ApplyAndSave under the owner's
 * error handler, which then applies and saves everything. The constructor wires every button
 * before FormCreate copies the current values in. Cancel only rejects the dialog, so colours
 * already picked stay in use.
 */
#include "dialogs/CfgForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <stdexcept>

#include "dialogs/Confirm.h"
#include "dialogs/EditorHost.h"
#include "dialogs/HotKeyEdit.h"
#include "dialogs/PlaceWidget.h"
#include "dialogs/Prompts.h"
#include "grid/QtColor.h"
#include "settings/IniFile.h"

namespace zelvane {
namespace {

QCheckBox* Check(QWidget* parent, const char* name, const char* caption, int x, int y) {
    return Place(new QCheckBox(QString::fromUtf8(caption), parent), name, x, y, 97, 17);
}

QPushButton* ColourButton(QWidget* parent, const char* name, const char* caption, int x, int y) {
    // The 23 x 15 icon size matches the pixmap PaintColorGlyph draws, so the glyph is shown
    // unscaled.
    auto* b = Place(new QPushButton(QString::fromUtf8(caption), parent), name, x, y, 73, 25);
    b->setIconSize(QSize(23, 15));
    return b;
}

}  // namespace

// Writes `value` only on success, so a failed parse leaves the caller's number as it was. Example:
// " 120" goes on to the parser, while "120 " and "" are refused here.
bool ParseWidthText(const QString& text, int& value) {
    // Leading blanks only: a trailing one is a character the number cannot hold.
    if (text.isEmpty() || text.back().isSpace()) return false;
    std::int32_t v = 0;
    if (!ParseIniInteger(text.toStdString(), v)) return false;
    value = v;
    return true;
}

void PaintColorGlyph(QPushButton* button, TColor colour) {
    // Only the exact value 0x00FFFFFF counts as white; the mask colour is then black, so a white
    // fill is not cut out by its own mask colour.
    const bool white = (static_cast<std::uint32_t>(colour) & 0xFFFFFFFFu) == 0xFFFFFFu;
    const QColor transparent = white ? QColor(Qt::black) : QColor(Qt::white);
    QPixmap glyph(23, 15);
    glyph.fill(ToQColor(colour, button->palette()));
    // Pixels equal to the transparent colour become see-through; since the pixmap is one solid
    // fill, the glyph is either shown whole or masked whole.
    glyph.setMask(glyph.createMaskFromColor(transparent, Qt::MaskInColor));
    button->setProperty("transparentColor", transparent);
    button->setIcon(QIcon(glyph));
}

TCfgForm::TCfgForm(EditorHost& owner) : ButtonsOnlyDialog(owner.DialogOwner()), owner_(owner) {
    SetUpDialog(*this, "CfgForm", QStringLiteral("设置"), 348, 196);

    GroupBox1 = Place(new QGroupBox(QStringLiteral("常规"), this), "GroupBox1", 199, 8, 139, 129);
    MiniToTrayC = Check(GroupBox1, "MiniToTrayC", "最小化到托盘", 16, 24);
    RelativePathC = Check(GroupBox1, "RelativePathC", "相对路径", 16, 49);
    HotKey1 = Place(new HotKeyEdit(GroupBox1), "HotKey1", 45, 95, 81, 19);
    SoundC = Check(GroupBox1, "SoundC", "使用音效", 16, 72);
    HKLabel = Place(new QLabel(QStringLiteral("热键"), GroupBox1), "HKLabel", 15, 97, 24, 13);
    HKLabel->setBuddy(HotKey1);

    GroupBox2 = Place(new QGroupBox(QStringLiteral("外观"), this), "GroupBox2", 8, 8, 185, 177);
    WideEdit = Place(new QLineEdit(GroupBox2), "WideEdit", 67, 48, 70, 21);
    auto* wideLabel =
        Place(new QLabel(QStringLiteral("节点宽度"), GroupBox2), "WideEditLabel", 16, 52, 48, 13);
    wideLabel->setBuddy(WideEdit);
    chkTray = Check(GroupBox2, "chkTray", "显示托盘图标", 16, 24);
    btnBackColor = ColourButton(GroupBox2, "btnBackColor", "背景", 16, 80);
    btnLinColor = ColourButton(GroupBox2, "btnLinColor", "连接线", 95, 80);
    btnNodeColor = ColourButton(GroupBox2, "btnNodeColor", "节点", 16, 111);
    btnMNodeColor = ColourButton(GroupBox2, "btnMNodeColor", "主节点", 95, 111);
    btnfocusColor = ColourButton(GroupBox2, "btnfocusColor", "焦点", 16, 141);

    OkButton = Place(new QPushButton(QStringLiteral("确定"), this), "OkButton", 212, 149, 60, 25);
    CancelButton =
        Place(new QPushButton(QStringLiteral("取消"), this), "CancelButton", 278, 149, 60, 25);

    // The tab chain follows this list, not the layout: the right-hand group's controls come first,
    // and the hot key comes before the sound box that sits above it.
    const QList<QWidget*> order{MiniToTrayC,  RelativePathC, HotKey1,       SoundC,
                                WideEdit,     chkTray,       btnBackColor,  btnLinColor,
                                btnNodeColor, btnMNodeColor, btnfocusColor, OkButton,
                                CancelButton};
    // Links each widget to the next, so the 13 entries give 12 links, from MiniToTrayC to
    // CancelButton.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    Settings& s = owner_.Config();
    // `setting` stays bound to the field inside the owner's Settings, so a pick writes that field
    // itself, not a copy; the Settings object must outlive the dialog.
    auto colour = [this](QPushButton* button, TColor& setting) {
        connect(button, &QPushButton::clicked, this,
                [this, button, &setting] { PickColor(button, setting); });
    };
    colour(btnBackColor, s.BackColor);
    colour(btnLinColor, s.LineColor);
    colour(btnNodeColor, s.NodeColor);
    colour(btnMNodeColor, s.MainNodeColor);
    colour(btnfocusColor, s.FocusColor);
    connect(OkButton, &QPushButton::clicked, this, &TCfgForm::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Copies the current settings into the controls last, once every control it touches exists.
    FormCreate();
}

void TCfgForm::FormCreate() {
    const Settings& s = owner_.Config();
    HotKey1->SetHotKey(s.HotKey);
    MiniToTrayC->setChecked(s.MiniToTray);
    RelativePathC->setChecked(s.RelativePath);
    WideEdit->setText(QString::number(s.NodeWidth));
    PaintColorGlyph(btnBackColor, s.BackColor);
    PaintColorGlyph(btnLinColor, s.LineColor);
    PaintColorGlyph(btnNodeColor, s.NodeColor);
    PaintColorGlyph(btnMNodeColor, s.MainNodeColor);
    PaintColorGlyph(btnfocusColor, s.FocusColor);
    SoundC->setChecked(s.SoundOn);
    chkTray->setChecked(s.ShowTray);
}

void TCfgForm::PickColor(QPushButton* button, TColor& setting) {
    // Starts the chooser at the colour now in use; a cancelled chooser returns nothing and leaves
    // the setting, the glyph and the view untouched.
    const auto chosen = ChooseColor(owner_.Ask(), this, ToQColor(setting, palette()));
    if (!chosen) return;
    // In use from the next painting on, even if the dialog is cancelled.
    setting = ToTColor(*chosen);
    PaintColorGlyph(button, setting);
    owner_.ColoursChanged();
}

void TCfgForm::OkButtonClick() {
    // Guarded shows the error box for an exception from ApplyAndSave and returns false, so an
    // invalid width keeps the dialog open for correction.
    if (owner_.Guarded([this] { ApplyAndSave(); })) accept();
}

void TCfgForm::ApplyAndSave() {
    Settings& s = owner_.Config();
    owner_.ChangeHotKey(HotKey1->HotKey());  // a combination held elsewhere is not reported
    s.MiniToTray = MiniToTrayC->isChecked();
    s.RelativePath = RelativePathC->isChecked();

    const QString text = WideEdit->text();
    int width = 0;
    // Fields set above are already written when this throws; ApplySettings and the save below run
    // only once the width is valid.
    if (!ParseWidthText(text, width)) {
        throw std::runtime_error(
            QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    }
    // The bounds are inclusive: kMinNodeWidth and kMaxNodeWidth themselves pass.
    if (width < kMinNodeWidth || width > kMaxNodeWidth) {
        throw std::runtime_error(QStringLiteral("'%1' 不是有效的节点宽度，节点宽度必须在%2到%3之间")
                                     .arg(text)
                                     .arg(kMinNodeWidth)
                                     .arg(kMaxNodeWidth)
                                     .toStdString());
    }
    s.NodeWidth = std::uint16_t(width);
    s.SoundOn = SoundC->isChecked();
    s.ShowTray = chkTray->isChecked();
    // Applied to the window before saving, so the view follows the new values even if
    // SaveDialogSettings throws.
    owner_.ApplySettings();
    SaveDialogSettings(s);
}

}  // namespace zelvane
