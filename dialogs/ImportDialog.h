// "导入…": a file or folder brought in under the current node of the open map
// (one undo step) or made into a new map. The dialog takes the source, its
// format and where it goes; ImportIntoMap runs the whole command.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zelvane {

class BackupStore;

class EditorHost;

class ImportDialog : public QDialog {
public:
    // `under`: the current node's name, empty when no node can take sons.
    ImportDialog(EditorHost& host, const QString& under);

    QString Source() const;
    // The chosen format's name, empty for "guess from the source".
    QString Format() const;
    bool IntoNewMap() const;

    QLineEdit* SourceEdit = nullptr;
    QPushButton *FileButton = nullptr, *FolderButton = nullptr;
    QComboBox* FormatBox = nullptr;
    QRadioButton *UnderChoice = nullptr, *NewMapChoice = nullptr;
    QPushButton *OKButton = nullptr, *CancelButton = nullptr;

private:
    EditorHost& host_;
};

// The command. Under the current node: the map changes in one undo step and a
// box says what was imported and what was left out. As a new map: the map is
// written to a file the user names, and that file's path (native) is
// returned for the window to open. Nothing changes when the source cannot be
// read; the error is thrown with a message naming the source.
// A new map goes through the checked save: a file the user agreed to
// replace is replaced only as it was when asked (its version to `backups`
// first); one that changed or appeared meanwhile is not overwritten.
QString ImportIntoMap(EditorHost& host, BackupStore* backups);

}  // namespace zelvane
