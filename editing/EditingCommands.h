// The node menu's editing commands, files dropped on the grid, and the
// settings dialog, connected to the main window in one place.
#pragma once

#include <QObject>
#include <QString>
#include <string>
#include <vector>

namespace zelvane {

class TMForm;

class EditingCommands : public QObject {
    Q_OBJECT
public:
    explicit EditingCommands(TMForm& form);

    void NEditClick();
    void NNewNodeClick(bool asFather = false);  // the dialog opens with the father side chosen
    void NDelectClick();
    void NCopyClick();
    void NPasteClick();
    void NPasteFileClick();
    void NAddFileClick();
    void NBrowseClick();
    void NCfgClick();
    // A drop of `files` (map bytes) at `gridPos` (NodeGrid coordinates):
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
    void Status(const QString& text);

    TMForm& form_;
};

// Connects every command above to the window's menus and makes the grid
// accept dropped files. The object belongs to the window.
EditingCommands* InstallEditingCommands(TMForm& form);

}  // namespace zelvane
