/*
 * Builds a fixed-size dialog that asks for a new map's name. OK and Enter both go through
 * OkClicked. A non-empty name that cannot be a file name with the ".zelv" suffix emits NameRefused
 * and keeps the dialog open. Any other non-empty name emits NameAccepted and then closes the
 * dialog. Auto-default is off on both buttons, so Enter on a focused button is passed to
 * keyPressEvent rather than clicking that button.
 */
#include "dialogs/NewMapDialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/QtText.h"
#include "settings/FileNameCheck.h"

namespace zelvane {

NewMapDialog::NewMapDialog(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("NewMapDialog"));
    setWindowTitle(QStringLiteral("新建文档"));
    setFixedSize(272, 74);
    auto* label = new QLabel(QStringLiteral("名称"), this);
    label->setGeometry(8, 8, 30, 21);
    ui_.nameEdit = new QLineEdit(this);
    ui_.nameEdit->setObjectName(QStringLiteral("nameEdit"));
    ui_.nameEdit->setGeometry(40, 8, 217, 21);
    label->setBuddy(ui_.nameEdit);
    ui_.okButton = new QPushButton(QStringLiteral("确定"), this);
    ui_.okButton->setObjectName(QStringLiteral("okButton"));
    ui_.okButton->setGeometry(112, 41, 66, 25);
    ui_.okButton->setEnabled(false);
    ui_.okButton->setAutoDefault(false);
    ui_.cancelButton = new QPushButton(QStringLiteral("取消"), this);
    ui_.cancelButton->setObjectName(QStringLiteral("cancelButton"));
    ui_.cancelButton->setGeometry(192, 41, 65, 25);
    ui_.cancelButton->setAutoDefault(false);

    connect(ui_.nameEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { ui_.okButton->setEnabled(!text.isEmpty()); });
    connect(ui_.okButton, &QPushButton::clicked, this, &NewMapDialog::OkClicked);
    connect(ui_.cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void NewMapDialog::OkClicked() {
    const QString name = ui_.nameEdit->text();
    // Enter reaches this even when OK is disabled, so an empty name is checked again here.
    if (name.isEmpty()) return;
    // The map is saved as "<name>.zelv": a name no file can have is refused
    // here, rather than failing, or landing elsewhere, when it is saved.
    const std::string problem = FileNameProblem(QStringToGb(name), ".zelv");
    if (!problem.empty()) {
        // No accept() follows, so the owner can show the reason and the user can type another
        // name.
        emit NameRefused(QStringLiteral("名称“%1”不能用作文件名：%2。")
                             .arg(name, QString::fromStdString(problem)));
        return;
    }
    // Emitted before accept(), so the owner makes the map while the dialog still exists.
    emit NameAccepted(name);
    accept();
}

void NewMapDialog::keyPressEvent(QKeyEvent* event) {
    // Enter makes the map only when there is a name; Esc closes (QDialog's own).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OkClicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace zelvane
