// Another start hands over to the running window: the window comes to the
// front with the desktop's activation token that start was given (Qt's
// Wayland platform takes it from the environment while the window is shown
// and asks to be activated), and the token is gone afterwards.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <future>

#include "platform/InstanceServer.h"
#include "shell/AppSetup.h"
#include "shell/InstanceCommands.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/MapBuilder.h"

using namespace zelvane;
using namespace zelvane::testing;

namespace {

// What the environment held when the window was shown.
class ShowWatch : public QObject {
public:
    QList<QByteArray> tokens;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) tokens << qgetenv("XDG_ACTIVATION_TOKEN");
        return false;
    }
};

template <typename T>
T Await(std::future<T>& f) {
    while (f.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return f.get();
}

}  // namespace

class InstanceCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpApplication(*qApp); }

    void theRunningWindowComesForwardWithTheStartsToken() {
        WorkDir dir;
        SaveMap(*MakeMap(3, {{1, 2}, {1, 3}}), dir.Native("m.zelv"));
        SaveMap(*MakeMap(2, {{1, 2}}), dir.Native("other.zelv"));
        dir.WriteIni("[常规]\n打开文件=m.zelv\n");
        FormRig rig(dir);
        QTemporaryDir runtime;  // private, as the runtime folder is
        const QString socket = runtime.filePath(QStringLiteral("zelvane.socket"));
        QVERIFY(ServeOtherInstances(*rig.form, socket));
        ShowWatch watch;
        rig.form->installEventFilter(&watch);

        // A second start with a token, as a launcher on Wayland starts it.
        rig.form->hide();
        qputenv("XDG_ACTIVATION_TOKEN", "launcher-7");
        auto handOver = std::async(std::launch::async,
                                   [&] { return HandOverToRunningInstance(socket, {}); });
        QVERIFY(Await(handOver));
        qunsetenv("XDG_ACTIVATION_TOKEN");  // as if this were the other process
        QTRY_COMPARE(watch.tokens.size(), 1);
        QCOMPARE(watch.tokens[0], QByteArray("launcher-7"));
        QVERIFY(rig.form->isVisible());

        // `zelvane --toggle` bound to a key, and a start opening a map.
        struct Case {
            InstanceMessage message;
            QByteArray seen;
        } cases[] = {
            {{InstanceCommand::Toggle, "", "key-8"}, "key-8"},
            {{InstanceCommand::Open, dir.Native("other.zelv"), "file-9"}, "file-9"},
            {{InstanceCommand::Show, ""}, ""},
        };
        for (const Case& c : cases) {
            rig.form->hide();
            watch.tokens.clear();
            auto sent = std::async(std::launch::async,
                                   [&] { return SendToRunningInstance(socket, c.message); });
            QVERIFY(Await(sent).delivered);
            QTRY_COMPARE(watch.tokens.size(), 1);
            QCOMPARE(watch.tokens[0], c.seen);
            QVERIFY(!qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));  // spent
        }
        QTRY_COMPARE(rig.form->Config().FileName, dir.Native("other.zelv"));
        rig.form->EndSession();
    }
};

QTEST_MAIN(InstanceCommandsTest)
#include "InstanceCommandsTest.moc"
