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

    void NEditClick();
    void NNewNodeClick();
    void NDelectClick();
    void NCopyClick();
    void NPasteClick();
    void NPasteFileClick();
    void NAddFileClick();
    void NBrowseClick();
    void NCfgClick();
    // Makes `grid` take dropped files and hands their drops to DropFiles.
    void AcceptDrops(QWidget& grid);
    // A drop of `files` (map bytes) at `gridPos` (grid coordinates):
    // SelNode becomes the node there (or 0); only the first file counts.
    // True when the paste-choice dialog is to open for it.
    bool DropFiles(const std::vector<std::string>& files, const QPoint& gridPos);
    void ShowPasteDialog();

    // The program's folder as map bytes, for relative paths.
    std::string ProgramDirBytes() const;

    std::string DropFile;        // the file being placed
    bool PasteFromFile = false;  // the paste-choice dialog places DropFile
    QString ProgramDir;          // default: the program file's folder

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EditorHost& host_;
    QObject* grid_ = nullptr;  // whose drops are watched
};

}  // namespace zelvane
