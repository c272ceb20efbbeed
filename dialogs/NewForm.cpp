/*
 * Builds a fixed-size dialog that asks for a new map's name. OK is enabled only while the name is
 * non-empty. Both OK and Enter go through OKButtonClick, which emits NameAccepted and then closes
 * the dialog.
 */
#include "dialogs/NewForm.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zelvane {

TNForm::TNForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("NForm"));
    setWindowTitle(QStringLiteral("新建文档"));
    setFixedSize(272, 74);
    auto* label = new QLabel(QStringLiteral("名称"), this);
    label->setGeometry(8, 8, 30, 21);
    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    NameEdit->setGeometry(40, 8, 217, 21);
    label->setBuddy(NameEdit);
    OKButton = new QPushButton(QStringLiteral("确定"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(112, 41, 66, 25);
    OKButton->setEnabled(false);
    // With auto-default off, a focused button does not take Enter, so Enter always reaches
    // keyPressEvent and OKButtonClick, even when Cancel has focus.
    OKButton->setAutoDefault(false);
    CancelButton = new QPushButton(QStringLiteral("取消"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(192, 41, 65, 25);
    CancelButton->setAutoDefault(false);

    connect(NameEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { OKButton->setEnabled(!text.isEmpty()); });
    connect(OKButton, &QPushButton::clicked, this, &TNForm::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TNForm::OKButtonClick() {
    // keyPressEvent calls this without regard to whether OK is enabled, so an empty name is
    // checked again here.
    if (NameEdit->text().isEmpty()) return;
    // Emitted before accept(), so the owner handles the name while the dialog is still open.
    emit NameAccepted(NameEdit->text());
    accept();
}

void TNForm::keyPressEvent(QKeyEvent* event) {
    // Enter makes the map only when there is a name; Esc closes (QDialog's own).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OKButtonClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace zelvane
