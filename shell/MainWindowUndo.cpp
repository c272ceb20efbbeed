// Undo and redo of the editing commands: in the Start menu, and on Ctrl+Z,
// Ctrl+Shift+Z and Ctrl+Y anywhere in the window.
#include <QAction>
#include <QMenu>

#include "shell/MainWindow.h"
#include "view/Undo.h"

namespace zelvane {

void MainWindow::WireUndo() {
    ui_.undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    ui_.redoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction* action : {ui_.undoAction, ui_.redoAction}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);  // the keys work while the menu is closed
    }
    connect(ui_.undoAction, &QAction::triggered, this,
            [this] { Guarded([this] { UndoLastEdit(); }); });
    connect(ui_.redoAction, &QAction::triggered, this,
            [this] { Guarded([this] { RedoLastEdit(); }); });
    // The open menu shows what there is to undo; closed, the keys stay live.
    connect(ui_.startMenu, &QMenu::aboutToShow, this, [this] {
        ui_.undoAction->setEnabled(state_.undo.CanUndo());
        ui_.redoAction->setEnabled(state_.undo.CanRedo());
    });
    connect(ui_.startMenu, &QMenu::aboutToHide, this, [this] {
        ui_.undoAction->setEnabled(true);
        ui_.redoAction->setEnabled(true);
    });
}

void MainWindow::UndoLastEdit() {
    const QString what = QString::fromStdString(state_.undo.UndoLabel());
    if (!UndoEdit(state_, *this)) return ShowStatus(QStringLiteral("没有可撤销的操作"));
    ShowStatus(QStringLiteral("已撤销：") + what);
}

void MainWindow::RedoLastEdit() {
    const QString what = QString::fromStdString(state_.undo.RedoLabel());
    if (!RedoEdit(state_, *this)) return ShowStatus(QStringLiteral("没有可重做的操作"));
    ShowStatus(QStringLiteral("已重做：") + what);
}

}  // namespace zelvane
