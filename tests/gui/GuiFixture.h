// What the window tests share: scripted answers for message boxes and file
// dialogs, a recording shell and sound, and a working folder of their own.
#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <deque>
#include <functional>
#include <memory>

#include "codec/Gb18030.h"
#include "dialogs/Prompts.h"
#include "grid/NodeGridWidget.h"
#include "platform/ShellOpen.h"
#include "platform/SoundPlayer.h"
#include "settings/RunPaths.h"
#include "shell/ElidedLabel.h"
#include "shell/MainWindow.h"
#include "store/MapFile.h"
#include "store/MapPreload.h"
#include "tests/support/MapBuilder.h"

namespace zelvane::testing {

struct ScriptedPrompts : Prompts {
    std::deque<Answer> answers;       // for AskYesNoCancel; the test must supply enough
    std::deque<QString> openNames;    // "" cancels the dialog
    std::deque<QString> saveNames;
    std::function<void(QDialog&)> onDialog;  // plays the user in a modal dialog
    QStringList warnings, errors, informs, questions, saveProposals;
    int openDialogs = 0;
    QList<QMenu*> popups;

    void Warning(const QString& text) override { warnings << text; }
    Answer AskYesNoCancel(const QString& text) override {
        questions << text;
        if (answers.empty()) {
            QTest::qFail("unexpected question", __FILE__, __LINE__);
            return Answer::Cancel;
        }
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    void Error(const QString& text) override { errors << text; }
    QList<ShellOpenResult> launchFailures;
    bool openFolderAfterFailure = false;  // the answer to the launch-failure box
    bool LaunchFailed(const ShellOpenResult& failure) override {
        launchFailures << failure;
        return openFolderAfterFailure;
    }
    std::deque<int> choices;  // for Choose: a button's index, -1 for Esc
    QStringList choiceTexts;  // "caption|text|button,button"
    std::function<void()> whileChoosing;  // what happens while the box is open
    int Choose(const QString& caption, const QString& text, const QStringList& buttons) override {
        choiceTexts << caption + u'|' + text + u'|' + buttons.join(u',');
        if (whileChoosing) whileChoosing();
        if (choices.empty()) {
            QTest::qFail("unexpected choice", __FILE__, __LINE__);
            return -1;
        }
        const int c = choices.front();
        choices.pop_front();
        return c;
    }
    void Inform(const QString& caption, const QString& text) override {
        informs << caption + u'|' + text;
    }
    QString OpenFileName(const QString&) override {
        ++openDialogs;
        return Take(openNames);
    }
    QString SaveFileName(const QString& proposed, const QString&) override {
        saveProposals << proposed;
        return Take(saveNames);
    }
    std::deque<QString> folderNames;  // "" cancels the folder dialog
    QStringList folderCaptions;
    QString FolderName(const QString& caption) override {
        folderCaptions << caption;
        return Take(folderNames);
    }
    int RunDialog(QDialog& dialog) override {
        if (onDialog) onDialog(dialog);
        return dialog.result();
    }
    void Popup(QMenu& menu, const QPoint&) override { popups << &menu; }

private:
    static QString Take(std::deque<QString>& q) {
        if (q.empty()) return {};
        QString s = q.front();
        q.pop_front();
        return s;
    }
};

struct RecordingLauncher : ShellLauncher {
    QList<QUrl> urls;
    QStringList programs;
    QStringList workDirs;
    QList<LaunchFailed> reports;  // what the desktop would call later with a reason
    QString failAtOnce;            // a reason given during the call, when not empty
    void OpenUrl(const QUrl& url, const LaunchFailed& failed) override {
        urls << url;
        Answer(failed);
    }
    void StartDetached(const QString& program, const QStringList&, const QString& workDir,
                       const LaunchFailed& failed) override {
        programs << program;
        workDirs << workDir;
        Answer(failed);
    }
    void Answer(const LaunchFailed& failed) {
        reports << failed;
        if (!failAtOnce.isEmpty()) failed(failAtOnce);
    }
};

struct RecordingSound : SoundPlayer {
    QStringList played;
    void Play(const QString& path) override { played << path; }
};

// A file's bytes, empty when it cannot be read; and map bytes as a QByteArray.
inline QByteArray Bytes(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
inline QByteArray Bytes(const std::string& bytes) {
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// A temporary working folder holding res/ (linked to the sources), made
// current for the test's life.
class WorkDir {
public:
    WorkDir() : old_(QDir::currentPath()) {
        QFile::link(QStringLiteral(ZELVANE_RES_DIR), dir_.filePath(QStringLiteral("res")));
        QDir::setCurrent(dir_.path());
        // Backups and recovery copies stay inside the test's folder.
        qputenv("XDG_DATA_HOME", Path(QStringLiteral("data")).toUtf8());
        qputenv("XDG_STATE_HOME", Path(QStringLiteral("state")).toUtf8());
    }
    ~WorkDir() { QDir::setCurrent(old_); }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    std::string Native(const QString& name) const { return Path(name).toStdString(); }

    // The program's folders, all in this one: res/ and zelvane.ini here, the
    // program file in program/.
    RunPaths Paths() const {
        RunPaths paths;
        paths.programDir = Native(QStringLiteral("program"));
        paths.resourceDir = dir_.path().toStdString();
        paths.settingsFile = Native(QStringLiteral("zelvane.ini"));
        paths.portable = true;
        paths.dataDir = Native(QStringLiteral("data"));
        return paths;
    }

    // zelvane.ini in the working folder; `body` in UTF-8, stored as the file's GB18030.
    void WriteIni(const std::string& body) const {
        QFile f(Path(QStringLiteral("zelvane.ini")));
        f.open(QIODevice::WriteOnly);
        const std::string bytes = Utf8ToGb18030(body);
        f.write(bytes.data(), qint64(bytes.size()));
    }

private:
    QTemporaryDir dir_;
    QString old_;
};

// A main window with scripted prompts, shown so that it gets mouse events.
struct FormRig {
    ScriptedPrompts prompts;
    RecordingLauncher launcher;
    RecordingSound sound;
    std::unique_ptr<MainWindow> form;

    // Prompt saving waits `saveDelay` after a change: by default longer than any test.
    // `startMap`: a map named on the command line (native path).
    explicit FormRig(const WorkDir& dir, bool start = true, MapPreload* preload = nullptr,
                     std::chrono::milliseconds saveDelay = std::chrono::hours(1),
                     const std::string& startMap = {}) {
        MainWindowDeps deps;
        deps.startMap = startMap;
        deps.saveDelay = saveDelay;
        deps.preload = preload;
        deps.prompts = &prompts;
        deps.launcher = &launcher;
        deps.sound = &sound;
        deps.programDir = dir.Path(QStringLiteral("program"));
        deps.paths = dir.Paths();
        QDir().mkpath(deps.programDir);
        form = std::make_unique<MainWindow>(deps);
        if (start) Start();
    }
    void Start() {
        form->StartUp();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The tray icon and the hot key come with the first paint.
        QTRY_VERIFY_WITH_TIMEOUT(form->DesktopHooksReady(), 5000);
    }
    GridState& Grid() { return form->State().grid; }
    TNodes& Nodes() { return form->State().Nodes(); }

    QPoint CellPoint(int col, int row, int xInCell) {
        return form->Controls().grid->CellRect(col, row).topLeft() + QPoint(xInCell, 19);
    }
    void Press(int col, int row, int xInCell = 20, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseClick(form->Controls().grid, b, {}, CellPoint(col, row, xInCell));
    }
    // The press, then the context-menu request the windowing system sends with it.
    void RightClick(int col, int row) {
        Press(col, row, 20, Qt::RightButton);
        const QPoint pos = CellPoint(col, row, 20);
        QContextMenuEvent request(QContextMenuEvent::Mouse, pos,
                                  form->Controls().grid->mapToGlobal(pos));
        QApplication::sendEvent(form->Controls().grid, &request);
    }
    void Move(int col, int row) {
        QTest::mouseMove(form->Controls().grid, CellPoint(col, row, 30));
    }
};

// m.zelv in the working folder, opened by the settings file there: by
// default three nodes, the root and its two sons.
inline void PrepareMap(const WorkDir& dir, const TNodes& map) {
    SaveMap(map, dir.Native(QStringLiteral("m.zelv")));
    dir.WriteIni("[常规]\n打开文件=m.zelv\n");
}
inline void PrepareMap(const WorkDir& dir) { PrepareMap(dir, *MakeMap(3, {{1, 2}, {1, 3}})); }

// The files below `folder` (and its subfolders) whose names match `pattern`.
inline QStringList Files(const QString& folder, const QString& pattern) {
    QStringList found;
    for (QDirIterator it(QDir::cleanPath(folder), {pattern}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        found << it.next();
    return found;
}

// A rename as the attribute dialog makes it.
inline void Rename(FormRig& r, Word node, const std::string& name) {
    r.Nodes().Items[node].Name = name;
    r.form->MapChanged();
}

}  // namespace zelvane::testing
