// The keyboard in the window: the grid's focus cell and its keys, the node
// menu's shortcuts, Tab order, and the find list under the search box.
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <iterator>

#include "grid/NodeGridWidget.h"
#include "platform/QtText.h"
#include "shell/FindListControl.h"
#include "shell/GridKeys.h"
#include "shell/MainWindow.h"
#include "shell/TrayIcon.h"
#include "view/LinkEdits.h"
#include "view/Navigation.h"
#include "view/Search.h"

namespace zelvane {
namespace {

// A shortcut that works while the grid has the focus and shows in the menu.
void GridShortcut(QWidget& grid, QAction* item, const QKeySequence& keys) {
    item->setShortcut(keys);
    item->setShortcutContext(Qt::WidgetShortcut);
    grid.addAction(item);
}

// Keys that work from every control of the window: a key press a control
// leaves unused reaches the window, where this takes Ctrl+F and "/" to the
// search box and Esc away. The search box types "/" itself, and its find list
// takes the first Esc.
class WindowKeys : public QObject {
public:
    WindowKeys(QWidget& window, std::function<void()> toSearch, std::function<void()> hide)
        : QObject(&window), toSearch_(std::move(toSearch)), hide_(std::move(hide)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_F && mods == Qt::ControlModifier) ||
            // "/" is Shift+7 on some keyboards.
            (key->key() == Qt::Key_Slash && (mods & ~Qt::ShiftModifier) == Qt::NoModifier)) {
            toSearch_();
            return true;
        }
        if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
            hide_();
            return true;
        }
        return false;
    }

private:
    std::function<void()> toSearch_, hide_;
};

}  // namespace

void MainWindow::ReadyToType() {
    BuildSearchBox();
    ui_.searchEdit->setFocus(Qt::ShortcutFocusReason);
    ui_.searchEdit->selectAll();
}

void MainWindow::WireKeyboard() {
    GridKeyHooks keys;
    keys.state = &state_;
    keys.focusMoved = [this] { GridHovered(); };
    keys.press = [this](Qt::MouseButton b, int x) { Guarded([&] { GridPressed(b, x); }); };
    keys.menu = [this](const QPoint& at) { ShowNodeMenu(at); };
    keys.nodeKey = [this] {
        UpdateNodeMenu();
        if (unbuilt_.count(ui_.pasteNodeAction) == 0)
            ui_.pasteNodeAction->setEnabled(CopiedNodeIsValid(state_));
    };
    keys.back = [this] { Guarded([this] { BackClick(state_, *this); }); };
    keys.forward = [this] { Guarded([this] { ForwardClick(state_, *this); }); };
    keys.root = [this] { Guarded([this] { RootClick(state_, *this); }); };
    keys.toSearch = [this] { ReadyToType(); };
    keys.hide = [this] { ToggleMainWindow(*this); };
    new GridKeys(*ui_.grid, std::move(keys));
    new WindowKeys(*this, [this] { ReadyToType(); }, [this] { ToggleMainWindow(*this); });

    GridShortcut(*ui_.grid, ui_.editAttributesAction, QKeySequence(Qt::Key_F2));
    GridShortcut(*ui_.grid, ui_.newNodeAction, QKeySequence(Qt::Key_Insert));
    GridShortcut(*ui_.grid, ui_.newFatherAction, QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    GridShortcut(*ui_.grid, ui_.deleteLinkAction, QKeySequence(Qt::Key_Delete));
    GridShortcut(*ui_.grid, ui_.copyNodeAction, QKeySequence(Qt::CTRL | Qt::Key_C));
    GridShortcut(*ui_.grid, ui_.pasteNodeAction, QKeySequence(Qt::CTRL | Qt::Key_V));

    for (QToolButton* b : TopBarButtons()) b->setFocusPolicy(Qt::TabFocus);
}

// The search box lays its text out as it is made, which loads the fonts:
// it is made once the window is to be mapped, or when first asked for.
void MainWindow::BuildSearchBox() {
    if (ui_.searchEdit) return;
    ui_.searchEdit = new QLineEdit(ui_.topBar);
    ui_.searchEdit->setObjectName(QStringLiteral("searchEdit"));
    ui_.searchEdit->setPlaceholderText(QStringLiteral("搜索节点"));
    ui_.searchEdit->setToolTip(QStringLiteral("搜索节点"));
    ui_.searchEdit->setAccessibleName(QStringLiteral("搜索节点"));
    connect(ui_.searchEdit, &QLineEdit::textChanged, this, [this] { SearchTextChanged(state_); });
    connect(ui_.searchEdit, &QLineEdit::returnPressed, this, [this] {
        Guarded([this] { SearchEnter(state_, QStringToGb(ui_.searchEdit->text()), *this); });
    });

    // Tab: the search box, the grid, then the tool buttons.
    QWidget* previous = ui_.grid;
    setTabOrder(ui_.searchEdit, ui_.grid);
    for (QToolButton* b : TopBarButtons()) {
        setTabOrder(previous, b);
        previous = b;
    }

    FindListHooks find;
    find.state = &state_;
    find.ui = this;
    find.launch = [this](int node) { RunAttachment(state_.Nodes().Items[node]); };
    find.guarded = [this](std::function<void()> command) { Guarded(command); };
    findList_ = new FindListControl(*ui_.searchEdit, *this, std::move(find));
    // The first window, like every one the hot key brings, starts in the search box.
    if (!focusWidget()) ui_.searchEdit->setFocus(Qt::OtherFocusReason);
}

std::array<QToolButton*, 6> MainWindow::TopBarButtons() const {
    return {ui_.startButton, ui_.helpButton,    ui_.rootButton,
            ui_.backButton,  ui_.forwardButton, ui_.centreButton};
}

}  // namespace zelvane
