// Message boxes, file dialogs, modal forms and popup menus, behind one
// interface so tests can answer them from a script.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

class QDialog;
class QMenu;
class QWidget;

namespace zelvane {

struct ShellOpenResult;

enum class Answer { Yes, No, Cancel };

class Prompts {
public:
    virtual ~Prompts() = default;
    // Caption "警告", one OK button.
    virtual void Warning(const QString& text) = 0;
    // Caption "警告", Yes, No and Cancel.
    virtual Answer AskYesNoCancel(const QString& text) = 0;
    // The general error box: critical icon, OK, a full stop added, the application title.
    virtual void Error(const QString& text) = 0;
    // A question with its own caption and buttons (the first is the default);
    // the index of the button pressed, -1 when the box was closed or Esc pressed.
    virtual int Choose(const QString& caption, const QString& text, const QStringList& buttons) = 0;
    // An information box with its own caption and one OK button.
    virtual void Inform(const QString& caption, const QString& text) = 0;
    // `filter` in Qt's form, e.g. "Zelvane文件 (*.zelv)". Empty when cancelled.
    virtual QString OpenFileName(const QString& filter) = 0;
    // Asks no question before replacing a file. Empty when cancelled.
    virtual QString SaveFileName(const QString& proposed, const QString& filter) = 0;
    // A folder chosen in the folder dialog with this caption. Empty when cancelled.
    virtual QString FolderName(const QString& caption) = 0;
    // Shows a modal dialog until it closes; returns its result code.
    virtual int RunDialog(QDialog& dialog) = 0;
    virtual void Popup(QMenu& menu, const QPoint& globalPos) = 0;
    // The box for an attachment that did not open; true: open its folder.
    virtual bool LaunchFailed(const ShellOpenResult& failure) = 0;
};

// The real thing: QMessageBox, QFileDialog, QDialog::exec, QMenu::exec.
class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget* owner) : owner_(owner) {}
    void Warning(const QString& text) override;
    Answer AskYesNoCancel(const QString& text) override;
    void Error(const QString& text) override;
    int Choose(const QString& caption, const QString& text, const QStringList& buttons) override;
    void Inform(const QString& caption, const QString& text) override;
    QString OpenFileName(const QString& filter) override;
    QString SaveFileName(const QString& proposed, const QString& filter) override;
    QString FolderName(const QString& caption) override;
    int RunDialog(QDialog& dialog) override;
    void Popup(QMenu& menu, const QPoint& globalPos) override;
    bool LaunchFailed(const ShellOpenResult& failure) override;

private:
    QWidget* owner_;
};

// The message with a full stop added when it ends without one.
QString WithFullStop(const QString& text);

}  // namespace zelvane
