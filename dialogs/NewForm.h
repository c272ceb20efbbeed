// The new-map dialog "新建文档": asks for the name of the new map.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zelvane {

class TNForm : public QDialog {
    Q_OBJECT
public:
    explicit TNForm(QWidget* owner);

    QLineEdit* NameEdit;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void OKButtonClick();

signals:
    // OK with a non-empty name; the owner makes the map, then the dialog closes.
    void NameAccepted(const QString& name);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace zelvane
