// The new-map dialog "新建文档": asks for the name of the new map.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zelvane {

class NewMapDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewMapDialog(QWidget* owner);

    void OkClicked();

    struct Ui {
        QLineEdit* nameEdit = nullptr;
        QPushButton* okButton = nullptr;  // enabled while there is a name
        QPushButton* cancelButton = nullptr;
    };
    const Ui& Controls() const { return ui_; }

signals:
    // OK with a non-empty name; the owner makes the map, then the dialog closes.
    void NameAccepted(const QString& name);
    // OK with a name no file can have (with "/" in it, say): why, for a
    // warning; the dialog stays open for another name.
    void NameRefused(const QString& why);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Ui ui_;
};

}  // namespace zelvane
