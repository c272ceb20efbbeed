// Another start hands over to the running window: it passes on the desktop's
// activation token it was given, and the window comes to the front with it
// (Qt's Wayland platform takes it from the environment while the window is
// shown and asks to be activated); the token is gone afterwards.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <future>
#include <vector>

#include "platform/InstanceServer.h"
#include "shell/AppSetup.h"
#include "shell/InstanceCommands.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/MapBuilder.h"
#include "tests/support/QtTestRunner.h"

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

    // A start that hands over passes on the token it was given (one a message
    // can carry), with the map it was asked to open.
    void aStartHandsOverItsToken() {
        QTemporaryDir runtime;  // private, as the runtime folder is
        const QString socket = runtime.filePath(QStringLiteral("zelvane.socket"));
        std::vector<InstanceMessage> got;
        InstanceServer server(socket, [&](const InstanceMessage& m) { got.push_back(m); });
        QVERIFY(server.Listen());
        struct Case {
            const char* variable;
            std::string map;
            InstanceMessage expected;
        } cases[] = {
            {"launcher-7", "", {InstanceCommand::Show, "", "launcher-7"}},
            {"launcher-8", "/m.zelv", {InstanceCommand::Open, "/m.zelv", "launcher-8"}},
            {"two words", "", {InstanceCommand::Show, ""}},  // not one: the start goes on without
            {nullptr, "", {InstanceCommand::Show, ""}},
        };
        for (const Case& c : cases) {
            if (c.variable)
                qputenv("XDG_ACTIVATION_TOKEN", c.variable);
            else
                qunsetenv("XDG_ACTIVATION_TOKEN");
            got.clear();
            auto handOver = std::async(std::launch::async,
                                       [&] { return HandOverToRunningInstance(socket, c.map); });
            QVERIFY(Await(handOver));
            QTRY_COMPARE(got.size(), std::size_t(1));
            QVERIFY2(got[0] == c.expected, got[0].activationToken.c_str());
        }
        qunsetenv("XDG_ACTIVATION_TOKEN");
    }

    void theRunningWindowComesForwardWithTheStartsToken() {
        WorkDir dir;
        SaveMap(*MakeMap(3, {{1, 2}, {1, 3}}), dir.Native("m.zelv"));
        SaveMap(*MakeMap(2, {{1, 2}}), dir.Native("other.zelv"));
        dir.WriteIni("[常规]\n打开文件=m.zelv\n");
        FormRig rig(dir);
        QTemporaryDir runtime;
        const QString socket = runtime.filePath(QStringLiteral("zelvane.socket"));
        QVERIFY(ServeOtherInstances(*rig.form, socket));
        ShowWatch watch;
        rig.form->installEventFilter(&watch);
        qunsetenv("XDG_ACTIVATION_TOKEN");

        // `zelvane --toggle` bound to a key, and a start opening a map.
        struct Case {
            InstanceMessage message;
            QByteArray seen;
        } cases[] = {
            {{InstanceCommand::Toggle, "", "key-8"}, "key-8"},
            {{InstanceCommand::Open, dir.Native("other.zelv"), "file-9"}, "file-9"},
            {{InstanceCommand::Show, "", "start-10"}, "start-10"},
            {{InstanceCommand::Show, ""}, ""},
        };
        for (const Case& c : cases) {
            rig.form->hide();
            watch.tokens.clear();
            auto sent = std::async(std::launch::async,
                                   [&] { return SendToRunningInstance(socket, c.message); });
            QVERIFY(Await(sent).delivered);
            // The first showing is the window's own coming forward.
            QTRY_VERIFY(!watch.tokens.isEmpty());
            QCOMPARE(watch.tokens[0], c.seen);
            QVERIFY(!qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));  // spent
        }
        QTRY_COMPARE(rig.form->Config().FileName, dir.Native("other.zelv"));
        rig.form->EndSession();
    }
};

ZELVANE_QTEST(InstanceCommandsTest)
#include "InstanceCommandsTest.moc"
