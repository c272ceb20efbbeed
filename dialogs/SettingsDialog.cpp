/*
 * SettingsDialog builds its controls at fixed designed positions, fills them from the owner's
 * Settings, and writes them back when OK is pressed. The colour buttons do not wait for OK: each
 * click stores the chosen colour straight into its Settings field and has the owner repaint,
 * whatever the dialog's result. OK runs ApplyAndSave under the owner's guard. A thrown error, such
 * as a bad node width, leaves the dialog open. Fields assigned before the width check keep their
 * new values when it throws.
 */
#include "dialogs/SettingsDialog.h"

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
    // Every check box gets the same 97 x 17 size; only its position varies.
    return Place(new QCheckBox(QString::fromUtf8(caption), parent), name, x, y, 97, 17);
}

QPushButton* ColourButton(QWidget* parent, const char* name, const char* caption, int x, int y) {
    auto* b = Place(new QPushButton(QString::fromUtf8(caption), parent), name, x, y, 73, 25);
    // The icon size matches the 23 x 15 pixmap that PaintColorGlyph draws, so the glyph is not
    // scaled.
    b->setIconSize(QSize(23, 15));
    return b;
}

}  // namespace

// `value` is changed only on success. " 120" parses, but "120 " is refused before ParseIniInteger
// sees it.
bool ParseWidthText(const QString& text, int& value) {
    // Leading blanks only: a trailing one is a character the number cannot hold.
    if (text.isEmpty() || text.back().isSpace()) return false;
    std::int32_t v = 0;
    if (!ParseIniInteger(text.toStdString(), v)) return false;
    value = v;
    return true;
}

void PaintColorGlyph(QPushButton* button, TColor colour) {
    // Only the exact value 0xFFFFFF picks black. The glyph is one flat colour, and a transparent
    // colour equal to it would mask out every pixel.
    const bool white = (static_cast<std::uint32_t>(colour) & 0xFFFFFFFFu) == 0xFFFFFFu;
    const QColor transparent = white ? QColor(Qt::black) : QColor(Qt::white);
    QPixmap glyph(23, 15);
    glyph.fill(ToQColor(colour, button->palette()));
    glyph.setMask(glyph.createMaskFromColor(transparent, Qt::MaskInColor));
    button->setProperty("transparentColor", transparent);
    button->setIcon(QIcon(glyph));
}

SettingsDialog::SettingsDialog(EditorHost& owner)
    : ButtonsOnlyDialog(owner.DialogOwner()), owner_(owner) {
    SetUpDialog(*this, "SettingsDialog", QStringLiteral("设置"), 348, 196);

    ui_.generalGroup =
        Place(new QGroupBox(QStringLiteral("常规"), this), "generalGroup", 199, 8, 139, 129);
    ui_.miniToTrayCheck = Check(ui_.generalGroup, "miniToTrayCheck", "最小化到托盘", 16, 24);
    ui_.relativePathCheck = Check(ui_.generalGroup, "relativePathCheck", "相对路径", 16, 49);
    ui_.hotKeyEdit = Place(new HotKeyEdit(ui_.generalGroup), "hotKeyEdit", 45, 95, 81, 19);
    ui_.soundCheck = Check(ui_.generalGroup, "soundCheck", "使用音效", 16, 72);
    ui_.hotKeyLabel =
        Place(new QLabel(QStringLiteral("热键"), ui_.generalGroup), "hotKeyLabel", 15, 97, 24, 13);
    ui_.hotKeyLabel->setBuddy(ui_.hotKeyEdit);
    // The key is typed into the control's own line edit, which has the focus.
    for (QWidget* part : ui_.hotKeyEdit->findChildren<QLineEdit*>())
        part->setAccessibleName(ui_.hotKeyLabel->text());

    ui_.lookGroup = Place(new QGroupBox(QStringLiteral("外观"), this), "lookGroup", 8, 8, 185, 177);
    ui_.widthEdit = Place(new QLineEdit(ui_.lookGroup), "widthEdit", 67, 48, 70, 21);
    auto* wideLabel =
        Place(new QLabel(QStringLiteral("节点宽度"), ui_.lookGroup), "widthLabel", 16, 52, 48, 13);
    wideLabel->setBuddy(ui_.widthEdit);
    ui_.showTrayCheck = Check(ui_.lookGroup, "showTrayCheck", "显示托盘图标", 16, 24);
    ui_.backColorButton = ColourButton(ui_.lookGroup, "backColorButton", "背景", 16, 80);
    ui_.lineColorButton = ColourButton(ui_.lookGroup, "lineColorButton", "连接线", 95, 80);
    ui_.nodeColorButton = ColourButton(ui_.lookGroup, "nodeColorButton", "节点", 16, 111);
    ui_.mainNodeColorButton = ColourButton(ui_.lookGroup, "mainNodeColorButton", "主节点", 95, 111);
    ui_.focusColorButton = ColourButton(ui_.lookGroup, "focusColorButton", "焦点", 16, 141);

    ui_.okButton =
        Place(new QPushButton(QStringLiteral("确定"), this), "okButton", 212, 149, 60, 25);
    ui_.cancelButton =
        Place(new QPushButton(QStringLiteral("取消"), this), "cancelButton", 278, 149, 60, 25);

    // This list sets the tab order: 13 widgets chained pairwise by 12 setTabOrder calls, running
    // through the general group, then the look group, then OK and Cancel.
    const QList<QWidget*> order{ui_.miniToTrayCheck,     ui_.relativePathCheck, ui_.hotKeyEdit,
                                ui_.soundCheck,          ui_.widthEdit,         ui_.showTrayCheck,
                                ui_.backColorButton,     ui_.lineColorButton,   ui_.nodeColorButton,
                                ui_.mainNodeColorButton, ui_.focusColorButton,  ui_.okButton,
                                ui_.cancelButton};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    Settings& s = owner_.Config();
    // The inner lambda captures `setting` by reference to a field of owner_.Config(). That
    // Settings object must therefore outlive these buttons.
    auto colour = [this](QPushButton* button, TColor& setting) {
        connect(button, &QPushButton::clicked, this,
                [this, button, &setting] { PickColor(button, setting); });
    };
    colour(ui_.backColorButton, s.BackColor);
    colour(ui_.lineColorButton, s.LineColor);
    colour(ui_.nodeColorButton, s.NodeColor);
    colour(ui_.mainNodeColorButton, s.MainNodeColor);
    colour(ui_.focusColorButton, s.FocusColor);
    connect(ui_.okButton, &QPushButton::clicked, this, &SettingsDialog::OkClicked);
    connect(ui_.cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Called last, so every control shows the current settings once all of them exist.
    ShowSettings();
}

void SettingsDialog::ShowSettings() {
    const Settings& s = owner_.Config();
    ui_.hotKeyEdit->SetHotKey(s.HotKey);
    ui_.miniToTrayCheck->setChecked(s.MiniToTray);
    ui_.relativePathCheck->setChecked(s.RelativePath);
    ui_.widthEdit->setText(QString::number(s.NodeWidth));
    PaintColorGlyph(ui_.backColorButton, s.BackColor);
    PaintColorGlyph(ui_.lineColorButton, s.LineColor);
    PaintColorGlyph(ui_.nodeColorButton, s.NodeColor);
    PaintColorGlyph(ui_.mainNodeColorButton, s.MainNodeColor);
    PaintColorGlyph(ui_.focusColorButton, s.FocusColor);
    ui_.soundCheck->setChecked(s.SoundOn);
    ui_.showTrayCheck->setChecked(s.ShowTray);
}

void SettingsDialog::PickColor(QPushButton* button, TColor& setting) {
    const auto chosen = ChooseColor(owner_.Ask(), this, ToQColor(setting, palette()));
    // ChooseColor gives no value when the colour dialog is cancelled, and then nothing changes.
    if (!chosen) return;
    // In use from the next painting on, even if the dialog is cancelled.
    setting = ToTColor(*chosen);
    PaintColorGlyph(button, setting);
    owner_.ColoursChanged();
}

void SettingsDialog::OkClicked() {
    // Guarded returns false when ApplyAndSave throws. The dialog then stays open with the user's
    // input in place.
    if (owner_.Guarded([this] { ApplyAndSave(); })) accept();
}

void SettingsDialog::ApplyAndSave() {
    Settings& s = owner_.Config();
    owner_.ChangeHotKey(ui_.hotKeyEdit->HotKey());  // a combination held elsewhere is not reported
    s.MiniToTray = ui_.miniToTrayCheck->isChecked();
    s.RelativePath = ui_.relativePathCheck->isChecked();

    const QString text = ui_.widthEdit->text();
    int width = 0;
    // Text that is not an integer, such as "abc", gets the first message. A number outside
    // kMinNodeWidth..kMaxNodeWidth gets the second, which names both bounds.
    if (!ParseWidthText(text, width)) {
        throw std::runtime_error(
            QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    }
    if (width < kMinNodeWidth || width > kMaxNodeWidth) {
        throw std::runtime_error(QStringLiteral("'%1' 不是有效的节点宽度，节点宽度必须在%2到%3之间")
                                     .arg(text)
                                     .arg(kMinNodeWidth)
                                     .arg(kMaxNodeWidth)
                                     .toStdString());
    }
    // The range check above keeps the width within range for the uint16_t field.
    s.NodeWidth = std::uint16_t(width);
    s.SoundOn = ui_.soundCheck->isChecked();
    s.ShowTray = ui_.showTrayCheck->isChecked();
    // ApplySettings runs after all fields are assigned, and the file is written only after that.
    owner_.ApplySettings();
    SaveDialogSettings(s, owner_.SettingsFile());
}

}  // namespace zelvane
