// "检查附件…": the nodes whose file or folder is gone, "重新查找…" to find
// moved ones under a folder and relink them, and attachment paths stored
// relative or absolute. Each change to the map is one undo step.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "store/Node.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace zelvane {

class EditorHost;

class AttachmentsDialog : public QDialog {
public:
    // Relative attachments are looked up where the host says (the map's folder first).
    explicit AttachmentsDialog(EditorHost& host);

    void Relink();                      // "重新查找…"
    void StoreRelative(bool relative);  // "改为相对路径" / "改为绝对路径"
    const std::vector<Word>& Missing() const { return missing_; }

    QLabel* Summary = nullptr;
    QTreeWidget* MissingList = nullptr;
    QPushButton *RelinkButton = nullptr, *RelativeButton = nullptr, *AbsoluteButton = nullptr,
                *CloseButton = nullptr;

private:
    void Refresh();
    EditorHost& host_;
    std::vector<std::string> folders_;
    std::vector<Word> missing_;
};

}  // namespace zelvane
