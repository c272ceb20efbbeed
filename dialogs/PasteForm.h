// The paste-choice dialog "请选择粘贴内容": places the copied node (node mode)
// or a file (file mode) as a father, a son or an attachment.
#pragma once

#include <QDialog>
#include <string>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace zelvane {

class EditorHost;

class TPForm : public QDialog {
    Q_OBJECT
public:
    // File mode when `file` is given: the file (map bytes) is made relative to
    // `programDir` in place first when the settings ask for relative paths.
    explicit TPForm(EditorHost& owner, std::string* file = nullptr, std::string programDir = {});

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

    EditorHost& owner_;
    std::string* file_;
    std::string programDir_;
};

// Gives SelNode the attachment `path` (map bytes); asks "替换原有附件？" first
// when it has one. An empty path changes nothing.
void SetAttach(EditorHost& host, const std::string& path);

}  // namespace zelvane
