// The node menu's editing commands, files dropped on the grid, and the
// settings dialog. They reach the window through EditorHost; the window
// connects its menu items to them.
#pragma once

#include <QObject>
#include <QString>
#include <string>
#include <vector>

namespace zelvane {

class EditorHost;

class EditingCommands : public QObject {
    Q_OBJECT
public:
    EditingCommands(EditorHost& host, QObject* parent);

    // The node menu's items, on the selected node (SelNode).
    void EditAttributes();
    void NewNode(bool asFather = false);  // the dialog opens with the father side chosen
    void DeleteLink();  // the link between the selected cell and its chain node
    void CopyNode();
    void PasteNode();
    void PasteFile();  // the first file on the clipboard
    void AddFile();    // a file chosen in the file dialog
    void BrowseAttachFolder();
    // The Start menu's settings item.
    void EditSettings();
    // Makes `grid` take dropped files and hands their drops to DropFiles.
    void AcceptDrops(QWidget& grid);
    // A drop of `files` (map bytes) at `gridPos` (grid coordinates):
    // SelNode becomes the node there (or 0); only the first file counts.
    // True when the paste-choice dialog is to open for it.
    bool DropFiles(const std::vector<std::string>& files, const QPoint& gridPos);
    void ShowPasteDialog();

    // The folder relative paths start from; by default the program file's.
    void SetProgramDir(const QString& dir) { programDir_ = dir; }
    // The program's folder as map bytes, for relative paths.
    std::string RelativeFolder() const;  // what relative paths of new files start from

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EditorHost& host_;
    QObject* grid_ = nullptr;  // whose drops are watched
    QString programDir_;
    std::string dropFile_;        // the file being placed
    bool pasteFromFile_ = false;  // the paste-choice dialog places dropFile_
};

}  // namespace zelvane
