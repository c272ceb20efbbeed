// The real launcher with stand-in desktop openers on PATH: failures reach the
// caller after ShellOpen has returned, and nothing waits for the opener.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <map>
#include <memory>
#include <optional>

#include "platform/LaunchReasons.h"
#include "platform/QtText.h"
#include "platform/ShellOpen.h"
#include "platform/UserEnvironment.h"
#include "RunEvents.h"

namespace zelvane {
namespace {

// Creates or truncates the file, writes the body and adds owner execute permission, so the path
// can be run as a program. If the file cannot be opened, the ASSERT returns only from this helper,
// not from the calling test.
void WriteScript(const QString& path, const QByteArray& body) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(body);
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
}

// A folder put first on PATH for the test's life, holding a stand-in xdg-open
// that records its argument, waits while a "hold" file exists and no "release"
// file does, and ends with the given exit code.
class StandInOpener {
public:
    // The script writes its first argument to arg.tmp and then renames it to arg, so a reader
    // never sees a half-written argument. The old PATH is saved before the folder is put in front
    // of it, so that the destructor can restore it.
    explicit StandInOpener(int exitCode, bool hold = false) : oldPath_(qgetenv("PATH")) {
        const QByteArray d = QFile::encodeName(dir_.path());
        WriteScript(dir_.filePath("xdg-open"), "#!/bin/sh\nprintf '%s' \"$1\" > '" + d +
                                                   "/arg.tmp'\nmv '" + d + "/arg.tmp' '" + d +
                                                   "/arg'\nif [ -e '" + d +
                                                   "/hold' ]; then\n  while [ ! -e '" + d +
                                                   "/release' ]; do sleep 0.05; done\nfi\nexit " +
                                                   QByteArray::number(exitCode) + "\n");
        // The hold file exists before PATH points at the script, so any run of the script finds it
        // and loops, sleeping 0.05 s each time, until Touch("release") is called.
        if (hold) Touch("hold");
        qputenv("PATH", d + ":" + oldPath_);
    }
    // An opener that cannot be executed at all.
    static std::unique_ptr<StandInOpener> Broken() {
        // The object is built like any other, with exit code 0, and then its script is overwritten
        // with a shebang naming an interpreter that does not exist, so executing it fails.
        auto o = std::make_unique<StandInOpener>(0);
        WriteScript(o->dir_.filePath("xdg-open"), "#!/nonexistent/interpreter\n");
        return o;
    }
    // Puts back the PATH saved at construction. The temporary folder member is destroyed after
    // this body runs.
    ~StandInOpener() { qputenv("PATH", oldPath_); }

    void Touch(const char* name) {
        QFile f(dir_.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // arg appears only through the rename, so true means the script has at least recorded its
    // argument.
    bool Started() const { return QFile::exists(dir_.filePath("arg")); }
    QString Argument() const {
        QFile f(dir_.filePath("arg"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    // Holds the script together with its arg, hold and release files. All of them go away with the
    // object.
    QTemporaryDir dir_;
    QByteArray oldPath_;
};

// Pairs the immediate result with a slot for the report that may come later. The slot is shared so
// that the callback can still fill it after Open has returned.
struct Opened {
    ShellOpenResult now;
    std::shared_ptr<std::optional<ShellOpenResult>> late =
        std::make_shared<std::optional<ShellOpenResult>>();
};

// The lambda captures the shared_ptr by value, so the slot lives as long as any copy of the
// callback does. The remaining arguments of ShellOpen are left empty or null.
Opened Open(const QString& target, QObject* context = nullptr) {
    Opened o;
    auto late = o.late;
    o.now = ShellOpen(
        QStringToGb(target), {}, {}, nullptr, [late](const ShellOpenResult& r) { *late = r; },
        context);
    return o;
}

// The call itself succeeds for every exit code, and a failure arrives only through the callback.
// Code 0 gives no late report. Codes 3, 4 and 5 map to specific reasons, and 77, which has no
// reason of its own, gets a reason that cites the number.
TEST(DesktopOpener, ExitCodesBecomeReasonsAfterTheCallReturns) {
    QTemporaryDir files;
    const QString doc = files.filePath("说 明.txt");
    QFile(doc).open(QIODevice::WriteOnly);
    struct Case {
        int code;
        const char* reasonPart;  // empty: no failure
    } cases[] = {{0, ""},
                 {3, "没有能打开这类文件的程序"},
                 {4, "桌面未能打开它"},
                 {5, "没有读取它的权限"},
                 {77, "退出码 77"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        StandInOpener opener(c.code);
        Opened o = Open(doc);
        EXPECT_TRUE(o.now.ok) << o.now.error.toStdString();
        // Waits until every launched opener has finished, so any late report is in place before it
        // is checked.
        ASSERT_TRUE(SpinUntil([] { return RunningOpeners() == 0; }));
        EXPECT_EQ(opener.Argument(), doc);  // a plain path, not a URL
        // An empty reasonPart marks the success case, exit code 0.
        if (*c.reasonPart == 0) {
            EXPECT_FALSE(o.late->has_value());
            continue;
        }
        ASSERT_TRUE(o.late->has_value());
        const ShellOpenResult& r = **o.late;
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.reason, OpenerExitReason(c.code));
        EXPECT_TRUE(r.reason.contains(QString::fromUtf8(c.reasonPart))) << r.reason.toStdString();
        EXPECT_TRUE(r.error.contains(doc)) << r.error.toStdString();
        // The reported folder is the document's own folder, in absolute form.
        EXPECT_EQ(r.folder, QDir(files.path()).absolutePath());
    }
}

// With hold set, the script keeps running, so RunningOpeners() being 1 right after ShellOpen
// returns proves the call did not wait for it.
TEST(DesktopOpener, NeverWaitsForASlowOpener) {
    StandInOpener opener(0, /*hold=*/true);
    Opened o = Open(QStringLiteral("https://example.com/a b"));
    // The call has returned while the opener is still running: it cannot end
    // before the release file exists.
    EXPECT_TRUE(o.now.ok);
    EXPECT_EQ(RunningOpeners(), 1);
    ASSERT_TRUE(SpinUntil([&] { return opener.Started(); }));
    // A URL reaches the opener percent-encoded, with its space turned into %20. A local path, by
    // contrast, went through as it was.
    EXPECT_EQ(opener.Argument(), QStringLiteral("https://example.com/a%20b"));
    opener.Touch("release");
    ASSERT_TRUE(SpinUntil([] { return RunningOpeners() == 0; }));
    // After the release the script exits with code 0, so no late report is made.
    EXPECT_FALSE(o.late->has_value());
}

TEST(DesktopOpener, AnOpenerThatCannotStartIsReported) {
    auto opener = StandInOpener::Broken();
    Opened o = Open(QStringLiteral("https://example.com/"));
    ASSERT_TRUE(
        SpinUntil([&] { return RunningOpeners() == 0 && (!o.now.ok || o.late->has_value()); }));
    const ShellOpenResult r = o.now.ok ? **o.late : o.now;
    EXPECT_EQ(r.reason, OpenerStartReason());
    EXPECT_TRUE(r.error.contains("https://example.com/"));
}

// Exit code 4 would normally be reported. Because the opener is held, the context object is
// certainly destroyed before it ends, and the callback must then stay silent.
TEST(DesktopOpener, NoReportAfterTheAskerIsGone) {
    StandInOpener opener(4, /*hold=*/true);
    auto context = std::make_unique<QObject>();
    Opened o = Open(QStringLiteral("https://example.com/"), context.get());
    context.reset();
    opener.Touch("release");
    ASSERT_TRUE(SpinUntil([] { return RunningOpeners() == 0; }));
    EXPECT_FALSE(o.late->has_value());
}

// With PATH holding only an empty folder, no xdg-open can be found, so the failure is in the
// immediate result. PATH is put back right after the call, before any check runs.
TEST(DesktopOpener, WithoutAnyOpenerTheFailureIsImmediate) {
    QTemporaryDir empty;
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(empty.path()));
    Opened o = Open(QStringLiteral("https://example.com/"));
    qputenv("PATH", oldPath);
    EXPECT_FALSE(o.now.ok);
    EXPECT_EQ(o.now.reason, NoOpenerReason());
}

// The environment this process was started with: /proc keeps it as it was at exec.
std::map<QByteArray, QByteArray> StartEnvironment() {
    // The file holds NUL-separated NAME=VALUE entries. Entries with no '=' or starting with one
    // are skipped by the eq > 0 test, and the map is empty if the file cannot be read.
    QFile f(QStringLiteral("/proc/self/environ"));
    std::map<QByteArray, QByteArray> env;
    if (!f.open(QIODevice::ReadOnly)) return env;
    for (const QByteArray& entry : f.readAll().split('\0')) {
        const qsizetype eq = entry.indexOf('=');
        if (eq > 0) env[entry.left(eq)] = entry.mid(eq + 1);
    }
    return env;
}

// What a started program saw: its environment, read from the file its script wrote.
std::map<QByteArray, QByteArray> RecordedEnvironment(const QString& file) {
    std::map<QByteArray, QByteArray> env;
    // Waits until the script has renamed its .tmp file into place, which guarantees the file is
    // complete. The map is empty if that never happens.
    if (!SpinUntil([&] { return QFile::exists(file); })) return env;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return env;
    for (const QByteArray& entry : f.readAll().split('\0')) {
        const qsizetype eq = entry.indexOf('=');
        if (eq > 0) env[entry.left(eq)] = entry.mid(eq + 1);
    }
    return env;
}

// Variables the program sets for itself after its start (the Qt platform it
// chose on a Wayland session, say) stay its own; what the user started it
// with reaches what it opens, except the start-up notice meant for it alone.
TEST(DesktopOpener, OpenedFilesAndProgramsGetTheUsersEnvironment) {
    // The test changes PATH and QT_QPA_PLATFORM and adds ZELVANE_OWN_SETTING in this process, then
    // launches a document through xdg-open and an executable script directly. Both children must
    // have seen the start-time values instead of the changed ones.
    const auto start = StartEnvironment();
    ASSERT_FALSE(start.empty());
    QTemporaryDir dir;
    const QByteArray d = QFile::encodeName(dir.path());
    WriteScript(dir.filePath("xdg-open"),
                "#!/bin/sh\nenv -0 > '" + d + "/opener.tmp'\nmv '" + d + "/opener.tmp' '" + d +
                    "/opener.env'\n");
    WriteScript(dir.filePath("program"), "#!/bin/sh\nenv -0 > '" + d + "/program.tmp'\nmv '" + d +
                                             "/program.tmp' '" + d + "/program.env'\n");
    const QString doc = dir.filePath("doc.txt");
    QFile(doc).open(QIODevice::WriteOnly);

    // Whether QT_QPA_PLATFORM was set at all is stored separately, because a saved empty value
    // cannot tell unset apart from set-to-empty.
    const QByteArray oldPath = qgetenv("PATH"), oldPlatform = qgetenv("QT_QPA_PLATFORM");
    const bool hadPlatform = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    qputenv("PATH", d + ":" + oldPath);
    qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    qputenv("ZELVANE_OWN_SETTING", "1");
    // The first call sends the document through the xdg-open script found first on PATH. The
    // second runs the script named program itself.
    EXPECT_TRUE(ShellOpen(QStringToGb(doc)).ok);
    EXPECT_TRUE(ShellOpen(QStringToGb(dir.filePath("program"))).ok);
    qputenv("PATH", oldPath);
    if (hadPlatform)
        qputenv("QT_QPA_PLATFORM", oldPlatform);
    else
        qunsetenv("QT_QPA_PLATFORM");
    qunsetenv("ZELVANE_OWN_SETTING");

    for (const char* name : {"opener.env", "program.env"}) {
        SCOPED_TRACE(name);
        auto got = RecordedEnvironment(dir.filePath(name));
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.count("ZELVANE_OWN_SETTING"), 0u);
        // QT_QPA_PLATFORM must be present in each child exactly when it was present at start, and
        // with its start value rather than "xcb;wayland".
        EXPECT_EQ(got.count("QT_QPA_PLATFORM"), start.count("QT_QPA_PLATFORM"));
        if (start.count("QT_QPA_PLATFORM")) {
            EXPECT_EQ(got["QT_QPA_PLATFORM"], start.at("QT_QPA_PLATFORM"));
        }
        // HOME and PATH are compared only when the start environment had them. PATH must equal the
        // start value, without the script folder in front.
        for (const char* kept : {"HOME", "PATH"}) {
            if (start.count(kept)) {
                EXPECT_EQ(got[kept], start.at(kept)) << kept;
            }
        }
    }
}

// The ids that announced the program's own start are used up by it.
TEST(DesktopOpener, TheStartNoticeIsNotPassedOn) {
    // DESKTOP_STARTUP_ID and XDG_ACTIVATION_TOKEN are both dropped, and other variables are kept.
    // HOME is therefore the only key left.
    QProcessEnvironment env;
    env.insert("DESKTOP_STARTUP_ID", "kwin-1_TIME2");
    env.insert("XDG_ACTIVATION_TOKEN", "token");
    env.insert("HOME", "/home/u");
    const QProcessEnvironment passed = WithoutStartNotice(env);
    EXPECT_EQ(passed.keys(), QStringList{"HOME"});
    EXPECT_EQ(passed.value("HOME"), "/home/u");
}

// ShellOpen on a program that cannot be executed fails in its immediate result. A missing script
// interpreter gives a reason naming that interpreter's path, and a file that is not a program
// gives a general reason. Both cases report the program's folder.
TEST(DesktopOpener, ProgramsThatCannotStartSayWhy) {
    QTemporaryDir dir;
    const QString script = dir.filePath("script");
    WriteScript(script, "#!/nonexistent/interpreter\n");
    const QString garbage = dir.filePath("garbage");
    WriteScript(garbage, QByteArray("\x01\x02\x03 not a program", 20));
    struct Case {
        QString program;
        QString reasonPart;
    } cases[] = {{script, "找不到运行它所需的程序“/nonexistent/interpreter”"},
                 {garbage, "系统无法运行它"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        const ShellOpenResult r = ShellOpen(QStringToGb(c.program));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.reason.contains(c.reasonPart)) << r.reason.toStdString();
        EXPECT_EQ(r.folder, QDir(dir.path()).absolutePath());
    }
    // A working folder that is gone.
    EXPECT_EQ(ProgramStartReason(script, dir.filePath("gone")),
              QStringLiteral("工作文件夹“%1”不存在").arg(dir.filePath("gone")));
}

}  // namespace
}  // namespace zelvane
