// The paste-choice dialog "请选择粘贴内容": places the copied node (node mode)
// or a file (file mode) as a father, a son or an attachment.
#pragma once

#include <cstdint>

#include <QDialog>
#include <string>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace zelvane {

class EditorHost;

class PasteDialog : public QDialog {
    Q_OBJECT
public:
    // File mode when `file` is given: the file (map bytes) is made relative to
    // `relativeFolder` in place first when the settings ask for relative paths.
    explicit PasteDialog(EditorHost& owner, std::string* file = nullptr,
                         std::string relativeFolder = {});

    void OkClicked();

    struct Ui {
        QPushButton* okButton = nullptr;
        QPushButton* cancelButton = nullptr;
        QGroupBox* choiceGroup = nullptr;  // where the node or file goes
        QRadioButton* fatherChoice = nullptr;
        QRadioButton* sonChoice = nullptr;
        QRadioButton* attachChoice = nullptr;  // as the selected node's attachment
    };
    const Ui& Controls() const { return ui_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void PlaceNode();
    bool PlaceFile();  // false: the link was refused and the dialog stays open

    Ui ui_;
    EditorHost& owner_;
    std::uint64_t mapId_;  // the map the dialog was opened on
    std::string* file_;
    std::string relativeFolder_;
};

// Gives SelNode the attachment `path` (map bytes); asks "替换原有附件？" first
// when it has one. An empty path changes nothing.
void SetAttach(EditorHost& host, const std::string& path);

}  // namespace zelvane
