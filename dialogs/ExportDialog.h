// "导出…": the open map in another format, or the grid as a picture. The
// dialog takes the format and the file; ExportOpenMap runs the whole command.
#pragma once

#include <QDialog>
#include <QImage>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zelvane {

class EditorHost;

class ExportDialog : public QDialog {
public:
    // `proposed`: the file offered at first, for the first format.
    ExportDialog(EditorHost& host, const QString& proposed);

    // The chosen format's name ("json" ... "svg", or "png" for the grid picture).
    QString Format() const;
    QString File() const;

    QComboBox* FormatBox = nullptr;
    QLineEdit* FileEdit = nullptr;
    QPushButton *BrowseButton = nullptr, *OKButton = nullptr, *CancelButton = nullptr;

private:
    void FormatChanged();
    void Browse();
    EditorHost& host_;
};

// The command: the dialog, a question before replacing a file, the file
// written whole or not at all. `gridPicture` draws the grid as the window
// shows it. Throws with a message naming the file when writing fails.
void ExportOpenMap(EditorHost& host, const std::function<QImage()>& gridPicture);

}  // namespace zelvane
