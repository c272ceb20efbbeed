/*
 * Runs the node attribute dialog "属性". It uses fixed geometry and accessible names, either fills
 * four text fields from an existing node or prepares a new one, and on OK writes them into the
 * selected node or into a new node linked to it. Each Field keeps the map bytes it was filled
 * from, together with their decoded text, so untouched fields are written back byte for byte. The
 * dialog records the map's id when it is built and refuses to store into a different map. The
 * caller picks the mode with PrepareNew or FillFrom before showing; OkClicked reads the grid's
 * selected node at the moment it runs, and in edit mode it leaves the node alone when nothing
 * differs.
 */
#include "dialogs/AttributeDialog.h"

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

// The label sits 30 px left of and 4 px below the edit's top. For example, the edit at (40, 94)
// gets its 27×13 label at (10, 98). The label is made the edit's buddy.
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
QPixmap UrlPicture(const QString& path) {
    QPixmap picture(path);  // the installation's picture, like the grid's
    if (!picture.isNull()) {
        picture.setMask(picture.createMaskFromColor(QColor(255, 255, 255), Qt::MaskInColor));
    }
    return picture;
}

}  // namespace

// mapId_ is compared in OkClicked to detect that another map was opened while the dialog was up.
AttributeDialog::AttributeDialog(EditorHost& owner)
    : ButtonsOnlyDialog(owner.DialogOwner()),
      owner_(owner),
      mapId_(owner.State().mapId),
      nameColor_(kClWindowText) {
    SetUpDialog(*this, "AttributeDialog", QStringLiteral("属性"), 293, 216);

    ui_.nameEdit = Place(new QLineEdit(this), "nameEdit", 58, 8, 222, 21);
    ui_.nameEdit->setAccessibleName(QStringLiteral("名称"));  // the icon stands where a label would
    ui_.webAddressCheck =
        Place(new QCheckBox(QStringLiteral("显示为网址"), this), "webAddressCheck", 58, 35, 97, 17);
    ui_.nameColorButton = Place(new QPushButton(QStringLiteral("名称颜色"), this),
                                "nameColorButton", 220, 35, 60, 22);
    ui_.attachEdit = LabelledEdit(this, "attachEdit", "附件", 40, 67, 213);
    ui_.attachBrowseButton =
        Place(new QPushButton(QStringLiteral("..."), this), "attachBrowseButton", 255, 66, 25, 22);
    ui_.attachBrowseButton->setAccessibleName(QStringLiteral("选择附件"));
    ui_.paramEdit = LabelledEdit(this, "paramEdit", "参数", 40, 94, 240);
    ui_.noteEdit = LabelledEdit(this, "noteEdit", "备注", 40, 121, 240);
    ui_.newLinkGroup = Place(new QGroupBox(this), "newLinkGroup", 16, 150, 153, 38);
    ui_.newLinkGroup->setAccessibleName(QStringLiteral("新节点作为"));
    ui_.sonChoice = Place(new QRadioButton(QStringLiteral("子节点"), ui_.newLinkGroup), "sonChoice",
                          15, 12, 60, 17);
    ui_.fatherChoice = Place(new QRadioButton(QStringLiteral("父节点"), ui_.newLinkGroup),
                             "fatherChoice", 81, 12, 60, 17);
    ui_.sonChoice->setChecked(true);
    // Whether this group is visible is exactly what IsNewMode tests, so hiding it makes edit mode
    // the default and only PrepareNew switches to new mode.
    ui_.newLinkGroup->hide();
    ui_.okButton =
        Place(new QPushButton(QStringLiteral("确定"), this), "okButton", 205, 150, 75, 25);
    ui_.cancelButton =
        Place(new QPushButton(QStringLiteral("取消"), this), "cancelButton", 205, 181, 75, 25);
    ui_.iconLabel = Place(new QLabel(this), "iconLabel", 16, 8, 36, 36);
    ui_.iconLabel->setAlignment(Qt::AlignCenter);
    ui_.iconLabel->setAccessibleName(QStringLiteral("附件图标"));
    ui_.timeLabel =
        Place(new QLabel(QStringLiteral("修改时间："), this), "timeLabel", 13, 150, 180, 13);
    // timeLabel occupies the same spot as newLinkGroup, and only one of the two is meant to be
    // visible in each mode.
    ui_.timeLabel->setEnabled(false);

    setTabOrder(ui_.nameEdit, ui_.webAddressCheck);
    setTabOrder(ui_.webAddressCheck, ui_.nameColorButton);
    setTabOrder(ui_.nameColorButton, ui_.attachEdit);
    setTabOrder(ui_.attachEdit, ui_.attachBrowseButton);
    setTabOrder(ui_.attachBrowseButton, ui_.paramEdit);
    setTabOrder(ui_.paramEdit, ui_.noteEdit);
    setTabOrder(ui_.noteEdit, ui_.sonChoice);
    setTabOrder(ui_.sonChoice, ui_.fatherChoice);
    setTabOrder(ui_.fatherChoice, ui_.okButton);
    setTabOrder(ui_.okButton, ui_.cancelButton);
    // A focused button takes Enter; no button is the dialog's default.
    for (QPushButton* b :
         {ui_.nameColorButton, ui_.attachBrowseButton, ui_.okButton, ui_.cancelButton})
        b->setAutoDefault(true);

    // The order matters: OkClicked and the too-long warning rely on indexes 0 to 3 being name,
    // attachment, parameters and note.
    fields_[0] = {ui_.nameEdit, "名称", {}, {}};
    fields_[1] = {ui_.attachEdit, "附件", {}, {}};
    fields_[2] = {ui_.paramEdit, "参数", {}, {}};
    fields_[3] = {ui_.noteEdit, "备注", {}, {}};
    for (const Field& field : fields_) {
        // A field holds up to the file's 65,535 bytes; the edit's default of
        // 32,767 characters would cut a long one when the dialog is accepted.
        field.edit->setMaxLength(int(layout::kMaxStringBytes));
        // Enter in any of the four edits acts like OK.
        connect(field.edit, &QLineEdit::returnPressed, this, &AttributeDialog::OkClicked);
        // The filter lets Esc in these edits close the dialog without storing.
        field.edit->installEventFilter(this);
    }
    connect(ui_.attachEdit, &QLineEdit::textChanged, this, &AttributeDialog::AttachmentEdited);
    connect(ui_.webAddressCheck, &QCheckBox::toggled, this, &AttributeDialog::WebAddressToggled);
    connect(ui_.nameColorButton, &QPushButton::clicked, this, &AttributeDialog::ChooseNameColor);
    connect(ui_.attachBrowseButton, &QPushButton::clicked, this,
            &AttributeDialog::BrowseAttachment);
    connect(ui_.okButton, &QPushButton::clicked, this, &AttributeDialog::OkClicked);
    connect(ui_.cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    SetNameColor(kClWindowText);
}

// New mode is recognised only by newLinkGroup being visible.
bool AttributeDialog::IsNewMode() const { return !ui_.newLinkGroup->isHidden(); }

void AttributeDialog::PrepareNew() {
    ui_.nameEdit->setText(QStringLiteral("新节点"));
    ui_.newLinkGroup->show();
    ui_.timeLabel->hide();
}

// setText and setChecked fire the change handlers only when the value differs, so ShowAttachIcon
// is called explicitly. It must come after the check box and the attachment are set, because it
// reads both.
void AttributeDialog::FillFrom(int node) {
    const TNode& n = owner_.State().Nodes().Items[node];
    auto fill = [](Field& field, const std::string& bytes) {
        field.bytes = bytes;
        field.shown = GbToQString(bytes);
        field.edit->setText(field.shown);
    };
    fill(fields_[0], n.Name);
    SetNameColor(n.NameColor);
    ui_.webAddressCheck->setChecked(n.IsUrl);
    fill(fields_[1], n.Attach);
    fill(fields_[3], n.Note);
    ShowAttachIcon();
    fill(fields_[2], n.Param);
    ui_.timeLabel->setText(NodeTimeCaption(n.Time));
}

// Stores the colour that OK will write and shows it as the name edit's text colour. The dialog's
// palette is passed to ToQColor along with the colour.
void AttributeDialog::SetNameColor(TColor colour) {
    nameColor_ = colour;
    QPalette p = ui_.nameEdit->palette();
    p.setColor(QPalette::Text, ToQColor(colour, palette()));
    ui_.nameEdit->setPalette(p);
}

void AttributeDialog::ShowAttachIcon() {
    if (ui_.webAddressCheck->isChecked()) {
        // The picture's path is resolved through the owner's ResourceFile rather than taken as it
        // stands.
        ui_.iconLabel->setPixmap(UrlPicture(owner_.ResourceFile(kUrlPicturePath)));
        return;
    }
    // The icon comes from the attachment path converted to map bytes, and a null icon clears the
    // label.
    const QIcon icon = GetFileIcon(QStringToGb(ui_.attachEdit->text()));
    ui_.iconLabel->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(32, 32));
}

void AttributeDialog::AttachmentEdited() {
    // While the web-address box is checked, typing a path leaves the URL picture in place.
    if (!ui_.webAddressCheck->isChecked()) ShowAttachIcon();
}

void AttributeDialog::WebAddressToggled() { ShowAttachIcon(); }

void AttributeDialog::BrowseAttachment() {
    const QString chosen = owner_.Ask().OpenFileName(QStringLiteral("所有文件 (*)"));
    // An empty result keeps the current attachment text.
    if (!chosen.isEmpty()) ui_.attachEdit->setText(chosen);
}

void AttributeDialog::ChooseNameColor() {
    // The first time, the colour dialog starts from black rather than from the node's colour.
    const QColor start = lastChosen_.isValid() ? lastChosen_ : QColor(Qt::black);
    if (auto chosen = ChooseColor(owner_.Ask(), this, start)) {
        lastChosen_ = *chosen;
        SetNameColor(ToTColor(*chosen));
    }
}

// Example: a note whose bytes do not decode is shown with replacement characters. Left untouched,
// its original bytes are returned. After any edit, the whole text is encoded again from what is
// shown.
std::string AttributeDialog::BytesOf(const Field& field) const {
    const QString text = field.edit->text();
    // Bytes that do not decode are kept as they were unless the text was edited.
    if (text == field.shown) return field.bytes;
    return QStringToGb(text);
}

void AttributeDialog::OkClicked() {
    // Another map was opened while the dialog was open: its fields were not about it.
    if (owner_.State().mapId != mapId_) return reject();
    std::string values[4];
    // All four fields are encoded and checked before anything is changed. The first field over
    // layout::kMaxStringBytes is named in a warning, and the dialog stays open with the map
    // untouched.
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
        // fatherChoice decides whether the new node is linked as a father or a son of the
        // selection. A result of 0 means failure.
        target =
            CreateLinkedNode(nodes, Word(sel), ui_.fatherChoice->isChecked(), owner_.Notices());
        if (target == 0) return;  // reported; the dialog stays open
    }
    TNode& node = nodes.Items[target];
    // The comparison uses the bytes from BytesOf, so an untouched field holding undecodable bytes
    // still counts as equal. A new node is always written, because the check is skipped in new
    // mode.
    if (!IsNewMode() && node.NameColor == nameColor_ &&
        node.IsUrl == ui_.webAddressCheck->isChecked() && node.Name == values[0] &&
        node.Attach == values[1] && node.Param == values[2] && node.Note == values[3]) {
        accept();  // nothing typed or chosen: not a byte of the map changes
        return;
    }
    // The time is stamped only when something differs, so a plain OK keeps the node's old time.
    node.Time = NowAsNodeTime();
    node.NameColor = nameColor_;
    node.IsUrl = ui_.webAddressCheck->isChecked();
    node.Name = std::move(values[0]);
    node.Attach = std::move(values[1]);
    node.Param = std::move(values[2]);
    node.Note = std::move(values[3]);
    // The dialog is accepted before the host is told that the map changed.
    accept();
    owner_.MapChanged();
}

bool AttributeDialog::eventFilter(QObject* watched, QEvent* event) {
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
void AttributeDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui_.nameEdit->setFocus();
}

}  // namespace zelvane
