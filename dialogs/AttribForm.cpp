/*
 * Runs the node attribute dialog "属性". It uses fixed geometry, either fills four text fields from
 * an existing node or prepares a new one, and on OK writes the fields into the selected node or
 * into a new node linked to it. Each Field keeps the map bytes it was filled from, together with
 * their decoded text, so a field left untouched is written back byte for byte. The icon beside the
 * name follows the "显示为网址" check box and the attachment path. The caller picks the mode with
 * PrepareNew or FillFrom before showing the dialog, and OKButtonClick reads the grid's selected
 * node at the moment it runs.
 */
#include "dialogs/AttribForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include "dialogs/AppInfo.h"
#include "dialogs/Confirm.h"
#include "dialogs/EditorHost.h"
#include "dialogs/NodeTime.h"
#include "dialogs/PlaceWidget.h"
#include "dialogs/Prompts.h"
#include "grid/QtColor.h"
#include "platform/FileInfo.h"
#include "platform/QtText.h"
#include "store/MapLayout.h"
#include "view/Layout.h"
#include "view/LinkEdits.h"

namespace zelvane {
namespace {

// The initial name colour. It is set on the name edit at construction and kept until FillFrom or
// the colour button replaces it.
constexpr TColor kClWindowText = static_cast<TColor>(0xFF000008);

// The label sits 30 px left of and 4 px below the edit's top. For example, the edit at (40, 67)
// gets its 27×13 label at (10, 71). The label is made the edit's buddy.
QLineEdit* LabelledEdit(QWidget* parent, const char* name, const char* caption, int x, int y,
                        int w) {
    auto* edit = Place(new QLineEdit(parent), name, x, y, w, 21);
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setGeometry(x - 30, y + 4, 27, 13);
    label->setBuddy(edit);
    return edit;
}

// White pixels are masked out so that they show as transparent. A missing file gives a null
// picture, and the icon label is left empty.
QPixmap UrlPicture() {
    QPixmap picture(kUrlPicturePath);  // relative to the working directory, like the grid's
    if (!picture.isNull()) {
        picture.setMask(picture.createMaskFromColor(QColor(255, 255, 255), Qt::MaskInColor));
    }
    return picture;
}

}  // namespace

TAForm::TAForm(EditorHost& owner)
    : ButtonsOnlyDialog(owner.DialogOwner()), owner_(owner), nameColor_(kClWindowText) {
    SetUpDialog(*this, "AForm", QStringLiteral("属性"), 293, 216);

    NameEdit = Place(new QLineEdit(this), "NameEdit", 58, 8, 222, 21);
    CheckBox1 =
        Place(new QCheckBox(QStringLiteral("显示为网址"), this), "CheckBox1", 58, 35, 97, 17);
    ColorButtion =
        Place(new QPushButton(QStringLiteral("名称颜色"), this), "ColorButtion", 220, 35, 60, 22);
    AttachEdit = LabelledEdit(this, "AttachEdit", "附件", 40, 67, 213);
    AttachButton =
        Place(new QPushButton(QStringLiteral("..."), this), "AttachButton", 255, 66, 25, 22);
    ParadEdit = LabelledEdit(this, "ParadEdit", "参数", 40, 94, 240);
    NoteEdit = LabelledEdit(this, "NoteEdit", "备注", 40, 121, 240);
    GroupBox1 = Place(new QGroupBox(this), "GroupBox1", 16, 150, 153, 38);
    rbSon = Place(new QRadioButton(QStringLiteral("子节点"), GroupBox1), "rbSon", 15, 12, 60, 17);
    rbFather =
        Place(new QRadioButton(QStringLiteral("父节点"), GroupBox1), "rbFather", 81, 12, 60, 17);
    rbSon->setChecked(true);
    // Whether this group is visible is exactly what IsNewMode tests, so hiding it here makes edit
    // mode the default and only PrepareNew switches to new mode.
    GroupBox1->hide();
    OKButton = Place(new QPushButton(QStringLiteral("确定"), this), "OKButton", 205, 150, 75, 25);
    CancelButton =
        Place(new QPushButton(QStringLiteral("取消"), this), "CancelButton", 205, 181, 75, 25);
    Image1 = Place(new QLabel(this), "Image1", 16, 8, 36, 36);
    Image1->setAlignment(Qt::AlignCenter);
    TimeLabel =
        Place(new QLabel(QStringLiteral("修改时间："), this), "TimeLabel", 13, 150, 180, 13);
    // TimeLabel occupies the same spot as GroupBox1, and only one of the two is meant to be
    // visible in each mode.
    TimeLabel->setEnabled(false);

    setTabOrder(NameEdit, CheckBox1);
    setTabOrder(CheckBox1, ColorButtion);
    setTabOrder(ColorButtion, AttachEdit);
    setTabOrder(AttachEdit, AttachButton);
    setTabOrder(AttachButton, ParadEdit);
    setTabOrder(ParadEdit, NoteEdit);
    setTabOrder(NoteEdit, rbSon);
    setTabOrder(rbSon, rbFather);
    setTabOrder(rbFather, OKButton);
    setTabOrder(OKButton, CancelButton);
    // A focused button takes Enter; no button is the dialog's default.
    for (QPushButton* b : {ColorButtion, AttachButton, OKButton, CancelButton})
        b->setAutoDefault(true);

    // The order matters: OKButtonClick and the error label rely on indexes 0 to 3 being name,
    // attachment, parameters and note.
    fields_[0] = {NameEdit, "名称", {}, {}};
    fields_[1] = {AttachEdit, "附件", {}, {}};
    fields_[2] = {ParadEdit, "参数", {}, {}};
    fields_[3] = {NoteEdit, "备注", {}, {}};
    for (const Field& field : fields_) {
        // Enter in any of the four edits acts like OK.
        connect(field.edit, &QLineEdit::returnPressed, this, &TAForm::OKButtonClick);
        field.edit->installEventFilter(this);
    }
    connect(AttachEdit, &QLineEdit::textChanged, this, &TAForm::AttachEditChange);
    connect(CheckBox1, &QCheckBox::toggled, this, &TAForm::CheckBox1Click);
    connect(ColorButtion, &QPushButton::clicked, this, &TAForm::ColorButtionClick);
    connect(AttachButton, &QPushButton::clicked, this, &TAForm::AttachButtonClick);
    connect(OKButton, &QPushButton::clicked, this, &TAForm::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    SetNameColor(kClWindowText);
}

// New mode is recognised only by GroupBox1 being visible.
bool TAForm::IsNewMode() const { return !GroupBox1->isHidden(); }

void TAForm::PrepareNew() {
    NameEdit->setText(QStringLiteral("新节点"));
    GroupBox1->show();
    TimeLabel->hide();
}

// setText and setChecked fire the change handlers only when the value actually differs, so
// ShowAttachIcon is called explicitly. It must come after the check box and the attachment are
// set, because it reads both.
void TAForm::FillFrom(int node) {
    const TNode& n = owner_.State().Nodes().Items[node];
    auto fill = [](Field& field, const std::string& bytes) {
        field.bytes = bytes;
        field.shown = GbToQString(bytes);
        field.edit->setText(field.shown);
    };
    fill(fields_[0], n.Name);
    SetNameColor(n.NameColor);
    CheckBox1->setChecked(n.IsUrl);
    fill(fields_[1], n.Attach);
    fill(fields_[3], n.Note);
    ShowAttachIcon();
    fill(fields_[2], n.Param);
    TimeLabel->setText(NodeTimeCaption(n.Time));
}

// Stores the colour that OK will write and shows it as the name edit's text colour. The dialog's
// palette is passed to ToQColor along with the colour.
void TAForm::SetNameColor(TColor colour) {
    nameColor_ = colour;
    QPalette p = NameEdit->palette();
    p.setColor(QPalette::Text, ToQColor(colour, palette()));
    NameEdit->setPalette(p);
}

// A checked check box always shows the URL picture. Otherwise the icon comes from the attachment
// path converted to map bytes, and a null icon clears the label.
void TAForm::ShowAttachIcon() {
    if (CheckBox1->isChecked()) {
        Image1->setPixmap(UrlPicture());
        return;
    }
    const QIcon icon = GetFileIcon(QStringToGb(AttachEdit->text()));
    Image1->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(32, 32));
}

// While the check box is checked, typing a path leaves the URL picture in place.
void TAForm::AttachEditChange() {
    if (!CheckBox1->isChecked()) ShowAttachIcon();
}

void TAForm::CheckBox1Click() { ShowAttachIcon(); }

// An empty result keeps the current attachment text.
void TAForm::AttachButtonClick() {
    const QString chosen = owner_.Ask().OpenFileName(QStringLiteral("所有文件 (*)"));
    if (!chosen.isEmpty()) AttachEdit->setText(chosen);
}

void TAForm::ColorButtionClick() {
    // The first time, the colour dialog starts from black rather than from the node's colour.
    const QColor start = lastChosen_.isValid() ? lastChosen_ : QColor(Qt::black);
    if (auto chosen = ChooseColor(owner_.Ask(), this, start)) {
        lastChosen_ = *chosen;
        SetNameColor(ToTColor(*chosen));
    }
}

// Example: a name whose bytes do not decode is shown with replacement characters. Left untouched,
// its original bytes are returned. After any edit, the whole text is encoded again from what is
// shown.
std::string TAForm::BytesOf(const Field& field) const {
    const QString text = field.edit->text();
    // Bytes that do not decode are kept as they were unless the text was edited.
    if (text == field.shown) return field.bytes;
    return QStringToGb(text);
}

// All four fields are encoded and checked before anything is changed. The first field over
// layout::kMaxStringBytes is named in a warning, and the dialog stays open with the map untouched.
void TAForm::OKButtonClick() {
    std::string values[4];
    for (int i = 0; i < 4; ++i) {
        values[i] = BytesOf(fields_[i]);
        if (values[i].size() > layout::kMaxStringBytes) {
            owner_.Ask().Warning(QString::fromUtf8(fields_[i].label) +
                                 QStringLiteral("太长，不能超过65535字节！"));
            return;
        }
    }
    MapState& state = owner_.State();
    TNodes& nodes = state.Nodes();
    // The selection is read now, not when the dialog was opened; in new mode it is the node the
    // new one links to.
    const int sel = state.grid.SelNode;
    int target = sel;
    if (IsNewMode()) {
        // rbFather decides whether the new node is linked as a father or a son of the selection. A
        // result of 0 means failure.
        target = CreateLinkedNode(nodes, Word(sel), rbFather->isChecked(), owner_.Notices());
        if (target == 0) return;  // reported; the dialog stays open
    }
    TNode& node = nodes.Items[target];
    // Every OK in this dialog stamps the current time, even when no field was changed.
    node.Time = NowAsNodeTime();
    node.NameColor = nameColor_;
    node.IsUrl = CheckBox1->isChecked();
    node.Name = std::move(values[0]);
    node.Attach = std::move(values[1]);
    node.Param = std::move(values[2]);
    node.Note = std::move(values[3]);
    // The dialog is accepted before the host is told that the map changed.
    accept();
    owner_.MapChanged();
}

bool TAForm::eventFilter(QObject* watched, QEvent* event) {
    // Esc in one of the four edits closes without storing.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        for (const Field& field : fields_) {
            if (watched == field.edit) {
                reject();
                return true;
            }
        }
    }
    // Any other key, or Esc in another widget, takes the normal dialog handling.
    return QDialog::eventFilter(watched, event);
}

// Focus goes to the name each time the dialog is shown, whichever mode it is in.
void TAForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    NameEdit->setFocus();
}

}  // namespace zelvane
