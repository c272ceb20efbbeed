// The program: reads its command line, hands it to a running instance or
// creates the main window and runs until it closes.
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "dialogs/AppInfo.h"
#include "dialogs/Prompts.h"
#include "grid/NodeGridWidget.h"
#include "platform/ActivationToken.h"
#include "platform/ChineseUi.h"
#include "platform/DisplayStartGuard.h"
#include "platform/ExitHook.h"
#include "platform/FontWarmUp.h"
#include "platform/InstanceServer.h"
#include "platform/SessionBusWarmUp.h"
#include "platform/SignalNotifier.h"
#include "platform/SingleInstance.h"
#include "platform/StartupNotice.h"
#include "platform/StartupTrace.h"
#include "settings/RunPaths.h"
#include "shell/AfterFirstPaint.h"
#include "shell/AppSetup.h"
#include "shell/CommandLine.h"
#include "shell/InstanceCommands.h"
#include "shell/MainWindow.h"
#include "shell/TrayIcon.h"
#include "store/MapPreload.h"
#include "store/ReturnFreeMemory.h"

namespace {

// The last line of the general error handler: an error that escaped a
// command is shown, and the program goes on.
class ZelvaneApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            zelvane::QtPrompts(activeWindow()).Error(QString::fromUtf8(e.what()));
        }
        return false;
    }
};

std::string WorkingDir() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "/";
}

// The folder of the program file itself, wherever it was started from.
std::string ProgramDir(const char* argv0) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return self.parent_path().string();
    return std::filesystem::absolute(argv0, ec).parent_path().string();
}

// The grid and the window handling are X11's: on a Wayland session the
// program runs through XWayland unless the user chose a platform, and on
// Wayland itself only where there is no XWayland.
void PreferXWayland(bool platformChosen) {
    if (platformChosen) return;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland) ::setenv("QT_QPA_PLATFORM", "xcb;wayland", 1);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zelvane;
    TraceStartup("main");
    const CommandLine line = ParseCommandLine(argc, argv, WorkingDir());
    if (line.action == CommandLine::Action::Print) {
        std::fputs(line.text.c_str(), stdout);
        return 0;
    }
    if (line.action == CommandLine::Action::Fail) {
        std::fputs(line.text.c_str(), stderr);
        return 2;
    }
    const char* platformVariable = std::getenv("QT_QPA_PLATFORM");
    const bool platformChosen = line.qtPlatformChosen || (platformVariable && *platformVariable);
    PreferXWayland(platformChosen);
    const QString socket = InstanceSocketPath();
    if (line.action != CommandLine::Action::Run) {
        const InstanceCommand command =
            line.action == CommandLine::Action::Toggle ? InstanceCommand::Toggle
            : line.action == CommandLine::Action::Show ? InstanceCommand::Show
                                                       : InstanceCommand::Quit;
        const std::string token = command == InstanceCommand::Quit ? "" : StartActivationToken();
        const InstanceAnswer answer = SendToRunningInstance(socket, {command, {}, token});
        if (answer.delivered) {
            EndStartupNotice();  // no window of its own ends it
            return 0;
        }
        if (command == InstanceCommand::Quit) {
            std::fprintf(stderr, "zelvane: not running (%s)\n", qPrintable(answer.error));
            return 1;
        }
        // --show and --toggle start the program when it is not running.
    }

    const RunPaths paths = FindRunPaths(ProgramDir(argv[0]));
    SingleInstance instance(QStringLiteral("zelvane"));
    const bool first = instance.TryAcquire();
    TraceStartup("locked");
    if (!first && HandOverToRunningInstance(socket, line.map)) return 0;  // its window comes forward

    std::string firstStartError;
    // Also when a map is named: should it not open, the sample is there to fall back on.
    if (first) PrepareFirstStart(paths, firstStartError);
    // Work that needs no window, done on other threads while Qt starts. The
    // map is read once the fonts are loaded, which are needed first: at the
    // same time, the two threads would slow the application object down.
    FontWarmUp fonts;
    MapPreload preload([&] {
        fonts.Wait();
        return first ? StartMapPathFor(paths, line.map) : std::string();
    });
    std::vector<char*> qtArgv;
    for (const std::string& a : line.qtArgs) qtArgv.push_back(const_cast<char*>(a.c_str()));
    int qtArgc = static_cast<int>(qtArgv.size());
    qtArgv.push_back(nullptr);
    TraceStartup("threads");
    DisplayStartGuard displayStart(DisplayStartHint(platformChosen));
    ZelvaneApplication app(qtArgc, qtArgv.data());
    displayStart.Release();
    TraceStartup("app");
    // One instance per user; this one runs but did not answer.
    if (!first) {
        UseChineseInterface(app);
        QtPrompts(nullptr).Warning(QStringLiteral("程序已经运行！"));
        return 0;
    }
    SessionBusWarmUp sessionBus;
    QtFontListWarmUp fontList(fonts);
    SetUpApplication(app);
    MainWindowDeps deps;
    deps.preload = &preload;
    deps.paths = paths;
    deps.startMap = line.map;
    MainWindow form(deps);
    TraceStartup("built");
    form.StartUp();
    TraceStartup("window");
    if (!firstStartError.empty()) form.Warning("无法写入示例地图：" + firstStartError);
    form.show();
    TraceStartup("shown");
    // Nothing the first frame does not show is done before it.
    AfterFirstPaint(*form.Controls().grid, [&app, &form, socket] {
        TraceStartup("painted");
        SetApplicationIcon(app);
        ServeOtherInstances(form, socket);
        // What the start needed only while it ran (the file read ahead, the
        // font set-up's work on its thread) is handed back.
        ReturnFreeMemory();
    });
    // The end of the session saves the map as closing the window does.
    SignalNotifier endSignals;
    QObject::connect(&endSignals, &SignalNotifier::received, &form, [&form] {
        form.EndSession();
        QCoreApplication::exit(0);
    });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form,
                     [&form](QSessionManager&) { form.SaveForSessionManager(); });
    ExitHook displayGone([&form] { form.EndSession(true); });
    const int code = app.exec();
    if (!form.MapLeft()) form.EndSession();  // the loop ended without the window being closed
    form.ShutDown();
    return code;
}
