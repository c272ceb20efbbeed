/*
 * QtPrompts answers each Prompts call with a real Qt box or dialog, parented to the owner widget
 * given at construction. Every box text first passes through InChinese, which hands it to
 * ChineseErrorText. Error then adds a full stop with WithFullStop. Choose builds its own
 * QMessageBox so that it can report which of the caller's buttons was pressed.
 */
#include "dialogs/Prompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "dialogs/AppInfo.h"
#include "dialogs/LaunchFailureBox.h"
#include "platform/ChineseErrorText.h"

namespace zelvane {
namespace {

// What a box says: the file layer's and the system's English reports in Chinese.
QString InChinese(const QString& text) {
    // The round trip through std::string passes the text on as UTF-8 and returns the result the
    // same way.
    return QString::fromStdString(ChineseErrorText(text.toStdString()));
}

}  // namespace

// Empty text comes back unchanged, and so does text that already ends in an ASCII or full-width
// full stop, exclamation mark or question mark. Otherwise the stop matches the last character:
// "磁盘已满" ends above 0x2E80 and becomes "磁盘已满。", while "Disk full" becomes "Disk full.".
QString WithFullStop(const QString& text) {
    if (text.isEmpty()) return text;
    const QChar last = text.back();
    if (last == u'.' || last == u'。' || last == u'!' || last == u'！' || last == u'?' ||
        last == u'？') {
        return text;
    }
    // Chinese text ends with the Chinese full stop.
    return text + (last.unicode() >= 0x2E80 ? u'。' : u'.');
}

void QtPrompts::Warning(const QString& text) {
    QMessageBox::warning(owner_, kWarningCaption, InChinese(text), QMessageBox::Ok);
}

Answer QtPrompts::AskYesNoCancel(const QString& text) {
    const auto button = QMessageBox::question(
        owner_, kWarningCaption, InChinese(text), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
        QMessageBox::Yes);
    if (button == QMessageBox::Yes) return Answer::Yes;
    if (button == QMessageBox::No) return Answer::No;
    return Answer::Cancel;
}

void QtPrompts::Error(const QString& text) {
    // The text is translated before the stop is added, so the stop follows the translated text's
    // last character.
    QMessageBox::critical(owner_, kErrorCaption, WithFullStop(InChinese(text)), QMessageBox::Ok);
}

int QtPrompts::Choose(const QString& caption, const QString& text, const QStringList& buttons) {
    QMessageBox box(QMessageBox::Warning, caption, InChinese(text), QMessageBox::NoButton, owner_);
    QList<QAbstractButton*> added;
    for (const QString& label : buttons) added << box.addButton(label, QMessageBox::AcceptRole);
    if (!added.isEmpty()) box.setDefaultButton(static_cast<QPushButton*>(added.first()));
    box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);  // also Esc and the close box
    box.exec();
    // The Cancel button is not in `added`, so pressing it, Esc or the close box gives -1. Any
    // other button gives its index in `buttons`. With an empty list, only Cancel exists and the
    // result is always -1.
    return int(added.indexOf(box.clickedButton()));
}

void QtPrompts::Inform(const QString& caption, const QString& text) {
    // This box is shown with no parent widget, unlike the other boxes here.
    QMessageBox::information(nullptr, caption, InChinese(text), QMessageBox::Ok);
}

QString QtPrompts::OpenFileName(const QString& filter) {
    return QFileDialog::getOpenFileName(owner_, QString(), QString(), filter);
}

QString QtPrompts::SaveFileName(const QString& proposed, const QString& filter) {
    return QFileDialog::getSaveFileName(owner_, QString(), proposed, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString QtPrompts::FolderName(const QString& caption) {
    return QFileDialog::getExistingDirectory(owner_, caption);
}

int QtPrompts::RunDialog(QDialog& dialog) { return dialog.exec(); }

void QtPrompts::Popup(QMenu& menu, const QPoint& globalPos) { menu.exec(globalPos); }

bool QtPrompts::LaunchFailed(const ShellOpenResult& failure) {
    return ShowLaunchFailure(owner_, failure);
}

}  // namespace zelvane
