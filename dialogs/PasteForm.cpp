/*
 * Offers the choice of placing the copied node or a pasted file on the selected node, as its
 * father, its son or its attachment. btnOKClick calls PlaceFile in file mode or PlaceNode in node
 * mode, then calls MapChanged and closes the dialog. In file mode the string behind `file` is made
 * relative to `programDir` in place when the settings ask for relative paths. SetAttach asks for
 * confirmation before it replaces an existing attachment.
 */
#include "dialogs/PasteForm.h"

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

TPForm::TPForm(EditorHost& owner, std::string* file, std::string programDir)
    : QDialog(owner.DialogOwner()), owner_(owner), file_(file), programDir_(std::move(programDir)) {
    SetUpDialog(*this, "PForm", QStringLiteral("请选择粘贴内容"), 259, 140);
    btnOK = Place(new QPushButton(QStringLiteral("确定"), this), "btnOK", 176, 8, 75, 25);
    btnCancel = Place(new QPushButton(QStringLiteral("取消"), this), "btnCancel", 176, 39, 75, 25);
    grp1 = Place(new QGroupBox(this), "grp1", 8, 8, 153, 121);
    rbFather = Place(new QRadioButton(QStringLiteral("父节点"), grp1), "rbFather", 16, 24, 113, 17);
    rbSon = Place(new QRadioButton(QStringLiteral("子节点"), grp1), "rbSon", 16, 56, 113, 17);
    rbAttach = Place(new QRadioButton(QStringLiteral("附件"), grp1), "rbAttach", 16, 88, 113, 17);
    rbSon->setChecked(true);
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, rbFather);
    setTabOrder(rbFather, rbSon);
    setTabOrder(rbSon, rbAttach);
    btnOK->setAutoDefault(true);
    btnCancel->setAutoDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TPForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TPForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus is set after the base show handling, so Enter at once triggers OK with "子节点" checked.
    btnOK->setFocus();  // Enter at once accepts the son choice
}

void TPForm::btnOKClick() {
    if (file_) {
        // A false result from PlaceFile means the link was refused, and the dialog stays open.
        if (!PlaceFile()) return;
    } else {
        PlaceNode();
    }
    owner_.MapChanged();
    accept();
}

void TPForm::PlaceNode() {
    MapState& state = owner_.State();
    TNodes& nodes = state.Nodes();
    // `copied` is used only after CopiedNodeIsValid passes, and the selection is used only when it
    // is a node of the map.
    const Word copied = state.CopiedNode, sel = Word(state.grid.SelNode);
    // A copied index that is no node of this map is never linked or read.
    if (!CopiedNodeIsValid(state) || !IsNodeOfMap(nodes, sel)) return;
    if (rbFather->isChecked()) {
        // AddLink is called with the father first: for "father" the copied node goes above the
        // selected node, and for "son" it goes below.
        AddLink(nodes, copied, sel, owner_.Notices());
    } else if (rbSon->isChecked()) {
        AddLink(nodes, sel, copied, owner_.Notices());
    } else {
        SetAttach(owner_, nodes.Items[copied].Attach);
    }
}

bool TPForm::PlaceFile() {
    std::string& file = *file_;
    // The rewrite happens through the pointer, so the caller's string holds the relative form
    // afterwards.
    if (owner_.Config().RelativePath) MakeRelativePath(file, programDir_);
    MapState& state = owner_.State();
    TNodes& nodes = state.Nodes();
    const int sel = state.grid.SelNode;
    // With no valid selection nothing is placed, but true is returned, so the dialog closes after
    // MapChanged.
    if (!IsNodeOfMap(nodes, sel)) return true;
    if (rbAttach->isChecked()) {
        SetAttach(owner_, file);
        return true;
    }
    const Word fresh = CreateLinkedNode(nodes, Word(sel), rbFather->isChecked(), owner_.Notices());
    // CreateLinkedNode returns 0 when it refuses the link; nothing is named and the dialog stays
    // open.
    if (fresh == 0) return false;
    nodes.Items[fresh].Name = FileTitle(file);
    nodes.Items[fresh].Attach = file;
    return true;
}

void SetAttach(EditorHost& host, const std::string& path) {
    if (path.empty()) return;
    MapState& state = host.State();
    if (!IsNodeOfMap(state.Nodes(), state.grid.SelNode)) return;
    TNode& node = state.Nodes().Items[state.grid.SelNode];
    // An empty path has already returned above; an existing attachment is replaced only after the
    // user confirms with OK.
    if (!node.Attach.empty() &&
        !ConfirmOkCancel(host.Ask(), host.DialogOwner(), QStringLiteral("替换原有附件？"))) {
        return;
    }
    node.Attach = path;
}

}  // namespace zelvane
