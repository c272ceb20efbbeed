// A dialog that only its buttons close. It has no default and no cancel
// button: Esc does nothing, and Enter counts only in a control that takes it
// itself (an edit's returnPressed, a focused button).
#pragma once

#include <QDialog>
#include <QKeyEvent>

namespace zelvane {

class ButtonsOnlyDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->ignore();
            return;
        }
        QDialog::keyPressEvent(event);
    }
};

}  // namespace zelvane
