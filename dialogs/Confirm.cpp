/*
 * Builds the warning box and the colour dialog on the stack and runs them through
 * Prompts::RunDialog, so the result is whatever Prompts answers.
 */
#include "dialogs/Confirm.h"

#include <QColorDialog>
#include <QMessageBox>

#include "dialogs/Prompts.h"

namespace zelvane {

bool ConfirmOkCancel(Prompts& prompts, QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("警告"), text,
                    QMessageBox::Ok | QMessageBox::Cancel, owner);
    box.setDefaultButton(QMessageBox::Ok);
    return prompts.RunDialog(box) == QMessageBox::Ok;
}

std::optional<QColor> ChooseColor(Prompts& prompts, QWidget* owner, const QColor& start) {
    QColorDialog dialog(start, owner);
    if (prompts.RunDialog(dialog) != QDialog::Accepted) return std::nullopt;
    // An accepted dialog with no selected colour falls back to the current one.
    const QColor chosen =
        dialog.selectedColor().isValid() ? dialog.selectedColor() : dialog.currentColor();
    return chosen;
}

}  // namespace zelvane
