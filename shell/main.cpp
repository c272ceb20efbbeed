// The program: creates the main window and runs until it closes.
#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "dialogs/AppInfo.h"
#include "dialogs/Prompts.h"
#include "platform/FontWarmUp.h"
#include "platform/SingleInstance.h"
#include "shell/AppSetup.h"
#include "shell/MainWindow.h"
#include "store/MapPreload.h"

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
            QMessageBox::critical(activeWindow(), zelvane::kErrorCaption,
                                  zelvane::WithFullStop(QString::fromUtf8(e.what())));
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Work that needs no window, done on other threads while Qt starts.
    zelvane::FontWarmUp fonts;
    zelvane::MapPreload preload(zelvane::StartMapPath);
    ZelvaneApplication app(argc, argv);
    // One instance per user; the running one is left alone.
    zelvane::SingleInstance instance(QStringLiteral("zelvane"));
    if (!instance.TryAcquire()) {
        zelvane::QtPrompts(nullptr).Warning(QStringLiteral("程序已经运行！"));
        return 0;
    }
    zelvane::SetUpApplication(app);
    zelvane::MainWindowDeps deps;
    deps.preload = &preload;
    zelvane::MainWindow form(deps);
    form.StartUp();
    form.show();
    const int code = app.exec();
    form.ShutDown();
    return code;
}
