/*
 * Places either the copied node or a pasted file on the selected node, as its father, its son or
 * its attachment, depending on the radio choice. OkClicked first checks that the open map is still
 * the one the dialog was opened on. It then calls PlaceFile in file mode or PlaceNode in node
 * mode, reports the change with MapChanged and closes. In file mode the string behind `file` is
 * rewritten in place when relative paths are on. SetAttach asks before it replaces an existing
 * attachment.
 */
#include "dialogs/PasteDialog.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "dialogs/Confirm.h"
#include "dialogs/EditorHost.h"
#include "dialogs/PlaceWidget.h"
#include "dialogs/Prompts.h"
#include "settings/PathHelpers.h"
#include "store/Links.h"
#include "view/Layout.h"
#include "view/LinkEdits.h"

namespace zelvane {

// mapId_ records which map the dialog was opened on; OkClicked compares it with the current mapId.
PasteDialog::PasteDialog(EditorHost& owner, std::string* file, std::string relativeFolder)
    : QDialog(owner.DialogOwner()),
      owner_(owner),
      mapId_(owner.State().mapId),
      file_(file),
      relativeFolder_(std::move(relativeFolder)) {
    SetUpDialog(*this, "PasteDialog", QStringLiteral("请选择粘贴内容"), 259, 140);
    ui_.okButton = Place(new QPushButton(QStringLiteral("确定"), this), "okButton", 176, 8, 75, 25);
    ui_.cancelButton =
        Place(new QPushButton(QStringLiteral("取消"), this), "cancelButton", 176, 39, 75, 25);
    ui_.choiceGroup = Place(new QGroupBox(this), "choiceGroup", 8, 8, 153, 121);
    ui_.choiceGroup->setAccessibleName(QStringLiteral("粘贴为"));
    ui_.fatherChoice = Place(new QRadioButton(QStringLiteral("父节点"), ui_.choiceGroup),
                             "fatherChoice", 16, 24, 113, 17);
    ui_.sonChoice = Place(new QRadioButton(QStringLiteral("子节点"), ui_.choiceGroup), "sonChoice",
                          16, 56, 113, 17);
    ui_.attachChoice = Place(new QRadioButton(QStringLiteral("附件"), ui_.choiceGroup),
                             "attachChoice", 16, 88, 113, 17);
    ui_.sonChoice->setChecked(true);
    setTabOrder(ui_.okButton, ui_.cancelButton);
    setTabOrder(ui_.cancelButton, ui_.fatherChoice);
    setTabOrder(ui_.fatherChoice, ui_.sonChoice);
    setTabOrder(ui_.sonChoice, ui_.attachChoice);
    ui_.okButton->setAutoDefault(true);
    ui_.cancelButton->setAutoDefault(true);
    connect(ui_.okButton, &QPushButton::clicked, this, &PasteDialog::OkClicked);
    connect(ui_.cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void PasteDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus is set after the base show handling, so it lands on OK.
    ui_.okButton->setFocus();  // Enter at once accepts the son choice
}

void PasteDialog::OkClicked() {
    // Another map was opened while the dialog was open: its fields were not about it.
    if (owner_.State().mapId != mapId_) return reject();
    if (file_) {
        // A refused link leaves the dialog open with nothing reported as changed.
        if (!PlaceFile()) return;
    } else {
        PlaceNode();
    }
    owner_.MapChanged();
    accept();
}

void PasteDialog::PlaceNode() {
    MapState& state = owner_.State();
    TNodes& nodes = state.Nodes();
    // The radio buttons read from the selected node: "father" links the copied node above it, and
    // "son" links it below.
    const Word copied = state.CopiedNode, sel = Word(state.grid.SelNode);
    // A copied index that is no node of this map is never linked or read.
    if (!CopiedNodeIsValid(state) || !IsNodeOfMap(nodes, sel)) return;
    if (ui_.fatherChoice->isChecked()) {
        AddLink(nodes, copied, sel, owner_.Notices());
    } else if (ui_.sonChoice->isChecked()) {
        AddLink(nodes, sel, copied, owner_.Notices());
    } else {
        // The selected node gets the copied node's attachment; an empty attachment changes
        // nothing.
        SetAttach(owner_, nodes.Items[copied].Attach);
    }
}

bool PasteDialog::PlaceFile() {
    std::string& file = *file_;
    // The rewrite happens through the pointer, so the caller's string holds the relative path
    // afterwards.
    if (owner_.Config().RelativePath) MakeRelativePath(file, relativeFolder_);
    MapState& state = owner_.State();
    TNodes& nodes = state.Nodes();
    const int sel = state.grid.SelNode;
    // With no valid selection nothing is placed, but true is returned, so the dialog still closes
    // after MapChanged.
    if (!IsNodeOfMap(nodes, sel)) return true;
    if (ui_.attachChoice->isChecked()) {
        SetAttach(owner_, file);
        return true;
    }
    // CreateLinkedNode makes a node linked to the selection, above it when "father" is checked; a
    // result of 0 means the link was refused.
    const Word fresh =
        CreateLinkedNode(nodes, Word(sel), ui_.fatherChoice->isChecked(), owner_.Notices());
    if (fresh == 0) return false;
    // The new node takes the file's title as its name and the file itself as its attachment.
    nodes.Items[fresh].Name = FileTitle(file);
    nodes.Items[fresh].Attach = file;
    return true;
}

void SetAttach(EditorHost& host, const std::string& path) {
    if (path.empty()) return;
    MapState& state = host.State();
    if (!IsNodeOfMap(state.Nodes(), state.grid.SelNode)) return;
    TNode& node = state.Nodes().Items[state.grid.SelNode];
    // Only an existing attachment needs the OK/Cancel confirmation; Cancel leaves the node
    // unchanged.
    if (!node.Attach.empty() &&
        !ConfirmOkCancel(host.Ask(), host.DialogOwner(), QStringLiteral("替换原有附件？"))) {
        return;
    }
    node.Attach = path;
}

}  // namespace zelvane
