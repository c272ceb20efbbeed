// The paste-choice dialog "请选择粘贴内容": places the copied node (node mode)
// or the file in DropFile (file mode) as a father, a son or an attachment.
#pragma once

#include <QDialog>
#include <string>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace zelvane {

class EditingCommands;
class TMForm;

class TPForm : public QDialog {
    Q_OBJECT
public:
    TPForm(TMForm& owner, EditingCommands& commands);

    void btnOKClick();

    QPushButton* btnOK;
    QPushButton* btnCancel;
    QGroupBox* grp1;
    QRadioButton* rbFather;
    QRadioButton* rbSon;
    QRadioButton* rbAttach;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void PlaceNode();
    bool PlaceFile();  // false: the link was refused and the dialog stays open

    TMForm& owner_;
    EditingCommands& commands_;
};

// Gives SelNode the attachment `path` (map bytes); asks "替换原有附件？" first
// when it has one. An empty path changes nothing.
void SetAttach(TMForm& form, const std::string& path);

}  // namespace zelvane
