/*
 * Builds the paste-choice dialog and, on OK, carries out the chosen placement on the selected node
 * of the owner's map. In node mode the copied node becomes the selected node's father or son, or
 * lends it its attachment. In file mode the dropped file becomes a new father or son node, or the
 * selected node's attachment. The mode and the file come from the EditingCommands passed in, so
 * they must be set before the dialog is shown.
 */
#include "editing/PasteForm.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "editing/Confirm.h"
#include "editing/EditingCommands.h"
#include "editing/LinkEdits.h"
#include "settings/PathHelpers.h"
#include "shell/MainForm.h"
#include "shell/PlaceWidget.h"
#include "shell/Prompts.h"
#include "store/Links.h"
#include "view/Layout.h"

namespace zelvane {

TPForm::TPForm(TMForm& owner, EditingCommands& commands)
    : QDialog(&owner), owner_(owner), commands_(commands) {
    // The dialog has a fixed size of 259 by 140, and each Place call names and positions a child
    // in dialog coordinates.
    SetUpDialog(*this, "PForm", QStringLiteral("请选择粘贴内容"), 259, 140);
    btnOK = Place(new QPushButton(QStringLiteral("确定"), this), "btnOK", 176, 8, 75, 25);
    btnCancel = Place(new QPushButton(QStringLiteral("取消"), this), "btnCancel", 176, 39, 75, 25);
    grp1 = Place(new QGroupBox(this), "grp1", 8, 8, 153, 121);
    rbFather = Place(new QRadioButton(QStringLiteral("父节点"), grp1), "rbFather", 16, 24, 113, 17);
    rbSon = Place(new QRadioButton(QStringLiteral("子节点"), grp1), "rbSon", 16, 56, 113, 17);
    rbAttach = Place(new QRadioButton(QStringLiteral("附件"), grp1), "rbAttach", 16, 88, 113, 17);
    // Son is preselected, so pressing OK without choosing places the pasted item below the
    // selected node.
    rbSon->setChecked(true);
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, rbFather);
    setTabOrder(rbFather, rbSon);
    setTabOrder(rbSon, rbAttach);
    btnOK->setAutoDefault(true);
    btnCancel->setAutoDefault(true);
    // Only OK changes the map; Cancel goes straight to reject.
    connect(btnOK, &QPushButton::clicked, this, &TPForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TPForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    btnOK->setFocus();  // Enter at once accepts the son choice
}

void TPForm::btnOKClick() {
    if (commands_.PasteFromFile) {
        // A refused link returns before the relayout and before accept, so the dialog stays open
        // and another side can be chosen.
        if (!PlaceFile()) return;
    } else {
        PlaceNode();
    }
    // The relayout also runs when placing returned early on an invalid selection, and then redraws
    // an unchanged map.
    Relayout(owner_.State(), owner_);
    accept();
}

void TPForm::PlaceNode() {
    MapState& state = owner_.State();
    TNodes& nodes = state.Nodes();
    const Word copied = state.CopiedNode, sel = Word(state.grid.SelNode);
    // A copied index that is no node of this map is never linked or read.
    if (!CopiedNodeIsValid(state) || !IsNodeOfMap(nodes, sel)) return;
    // For father the copied node is passed to AddLink first, and for son it is passed second.
    if (rbFather->isChecked()) {
        AddLink(nodes, copied, sel, owner_);
    } else if (rbSon->isChecked()) {
        AddLink(nodes, sel, copied, owner_);
    } else {
        // The attachment choice copies only the copied node's attachment, and SetAttach ignores an
        // empty one.
        SetAttach(owner_, nodes.Items[copied].Attach);
    }
}

bool TPForm::PlaceFile() {
    std::string& file = commands_.DropFile;
    // The relative-path setting rewrites DropFile in place, so an attachment and a new node both
    // receive the rewritten path.
    if (owner_.Config().RelativePath) MakeRelativePath(file, commands_.ProgramDirBytes());
    MapState& state = owner_.State();
    TNodes& nodes = state.Nodes();
    const int sel = state.grid.SelNode;
    // With no valid selection nothing is placed, yet returning true still closes the dialog.
    if (!IsNodeOfMap(nodes, sel)) return true;
    if (rbAttach->isChecked()) {
        SetAttach(owner_, file);
        return true;
    }
    // This creates a node linked to the selected one on the chosen side, and 0 means the link was
    // refused.
    const Word fresh = CreateLinkedNode(nodes, Word(sel), rbFather->isChecked(), owner_);
    if (fresh == 0) return false;
    // The new node is named by FileTitle from the file and keeps the whole path as its attachment.
    nodes.Items[fresh].Name = FileTitle(file);
    nodes.Items[fresh].Attach = file;
    return true;
}

void SetAttach(TMForm& form, const std::string& path) {
    if (path.empty()) return;
    MapState& state = form.State();
    if (!IsNodeOfMap(state.Nodes(), state.grid.SelNode)) return;
    TNode& node = state.Nodes().Items[state.grid.SelNode];
    // Replacing an existing attachment needs OK in the confirmation; Cancel keeps the old one.
    if (!node.Attach.empty() &&
        !ConfirmOkCancel(form.Ask(), &form, QStringLiteral("替换原有附件？"))) {
        return;
    }
    node.Attach = path;
}

}  // namespace zelvane
