// The keyboard in the window: the grid's focus cell and its keys, the node
// menu's shortcuts, Tab order, and the find list under the search box.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <iterator>

#include "editing/LinkEdits.h"
#include "shell/FindListControl.h"
#include "shell/GridKeys.h"
#include "shell/MainForm.h"
#include "shell/TrayIcon.h"
#include "view/Navigation.h"
#include "view/NodeGridWidget.h"

namespace zelvane {
namespace {

// A shortcut that works while the grid has the focus and shows in the menu.
void GridShortcut(QWidget& grid, QAction* item, const QKeySequence& keys) {
    item->setShortcut(keys);
    item->setShortcutContext(Qt::WidgetShortcut);
    grid.addAction(item);
}

}  // namespace

void TMForm::ReadyToType() {
    SearchEdit->setFocus(Qt::ShortcutFocusReason);
    SearchEdit->selectAll();
}

void TMForm::InstallKeyboard() {
    GridKeyHooks keys;
    keys.state = &state_;
    keys.focusMoved = [this] {
        NodeGridMouseMove();
        NodeGrid->update();
    };
    keys.press = [this](Qt::MouseButton b, int x) { Guarded([&] { NodeGridMouseDown(b, x); }); };
    keys.columnWidth = [this] { return NodeGrid->ColumnWidth(); };
    keys.menu = [this](const QPoint& at) { ShowNodeMenu(at); };
    keys.nodeKey = [this] {
        UpdateNodeMenu();
        if (unbuilt_.count(NPaste) == 0) NPaste->setEnabled(CopiedNodeIsValid(state_));
    };
    keys.back = [this] { Guarded([this] { BackClick(state_, *this); }); };
    keys.forward = [this] { Guarded([this] { ForwardClick(state_, *this); }); };
    keys.root = [this] { Guarded([this] { RootClick(state_, *this); }); };
    keys.toSearch = [this] { ReadyToType(); };
    keys.hide = [this] { TrayIcon1Click(*this); };
    GridKeyInput = new GridKeys(*NodeGrid, std::move(keys));

    GridShortcut(*NodeGrid, NEdit, QKeySequence(Qt::Key_F2));
    GridShortcut(*NodeGrid, NNewNode, QKeySequence(Qt::Key_Insert));
    GridShortcut(*NodeGrid, NDelect, QKeySequence(Qt::Key_Delete));
    GridShortcut(*NodeGrid, NCopy, QKeySequence(Qt::CTRL | Qt::Key_C));
    GridShortcut(*NodeGrid, NPaste, QKeySequence(Qt::CTRL | Qt::Key_V));
    GridShortcut(*NodeGrid, NNewFather, QKeySequence(Qt::SHIFT | Qt::Key_Insert));

    // Tab: the search box, the grid, then the tool buttons.
    QWidget* order[] = {SearchEdit, NodeGrid,   StartButton,   HelpButton,
                        RootButton, backButton, ForwardButton, SwitchButton};
    for (QToolButton* b :
         {StartButton, HelpButton, RootButton, backButton, ForwardButton, SwitchButton})
        b->setFocusPolicy(Qt::TabFocus);
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    FindListHooks find;
    find.state = &state_;
    find.ui = this;
    find.launch = [this](int node) { RunAttachment(state_.Nodes().Items[node]); };
    find.guarded = [this](std::function<void()> command) { Guarded(command); };
    FindList = new FindListControl(*SearchEdit, *this, std::move(find));
}

}  // namespace zelvane
