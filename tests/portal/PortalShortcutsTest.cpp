// The portal client against the stand-in portal on a private session bus:
// the session, the binding with the program's key as preferred trigger, and
// activation; a refusing, a misbehaving or a missing portal reports failure.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <cstdlib>

#include "platform/PortalShortcuts.h"

namespace zelvane {
namespace {

QString Mode() { return QString::fromLocal8Bit(std::getenv("PORTAL_MODE")); }

// Processes events in 10 ms slices until the spy holds `count` signals or `ms` pass; true only if
// enough arrived.
bool Wait(QSignalSpy& spy, int count = 1, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (spy.count() < count && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return spy.count() >= count;
}

// What the client asked the stand-in, one JSON object a call.
QList<QJsonObject> Calls() {
    QFile log(QString::fromLocal8Bit(std::getenv("PORTAL_LOG")));
    QList<QJsonObject> calls;
    if (!log.open(QIODevice::ReadOnly)) return calls;
    for (const QByteArray& line : log.readAll().split('\n'))
        if (!line.isEmpty()) calls << QJsonDocument::fromJson(line).object();
    return calls;
}

// Asks the stand-in to send Activated for `id` (in `session`, default: its last).
void Activate(const QString& id, const QString& session = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.example.PortalStandIn"), QStringLiteral("Activate"));
    call << id << session;
    QDBusConnection::sessionBus().call(call);
}

// In these cases 0x8000 goes with ALT, 0x4000 with CTRL and 0x2000 with SHIFT, the low byte names
// the key, so 0xE041 carries all three modifiers; 0x80FF has no key name and gives an empty text.
TEST(PortalShortcuts, TriggerTextOfShortcutWords) {
    const struct {
        unsigned word;
        const char* trigger;
    } cases[] = {
        {0x8057, "ALT+w"},        {0x8041, "ALT+a"},
        {0x6041, "SHIFT+CTRL+a"}, {0xE041, "SHIFT+CTRL+ALT+a"},
        {0x8070, "ALT+F1"},       {0x4021, "CTRL+Prior"},
        {0x8031, "ALT+1"},        {0x80FF, ""},  // no such key
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortalTriggerFor(c.word).toStdString(), c.trigger) << std::hex << c.word;
}

TEST(PortalShortcuts, BindsThePreferredTriggerAndFollowsActivation) {
    if (Mode() != QLatin1String("normal")) GTEST_SKIP() << "needs the stand-in portal";
    PortalShortcuts portal;
    QSignalSpy bound(&portal, &PortalShortcuts::bound);
    QSignalSpy activated(&portal, &PortalShortcuts::activated);
    portal.Bind(QStringLiteral("toggle"), QStringLiteral("显示或隐藏窗口"),
                QStringLiteral("ALT+w"));
    ASSERT_TRUE(Wait(bound));
    EXPECT_TRUE(bound[0][0].toBool()) << bound[0][1].toString().toStdString();
    // The first argument of `bound` is success, the second the trigger text the portal reports.
    EXPECT_EQ(bound[0][1].toString(), QStringLiteral("ALT+w"));
    EXPECT_TRUE(portal.IsBound());

    const auto calls = Calls();
    // One session is made, then the shortcut is bound in it; nothing else is asked.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0][QStringLiteral("call")].toString(), QStringLiteral("CreateSession"));
    EXPECT_EQ(calls[1][QStringLiteral("call")].toString(), QStringLiteral("BindShortcuts"));
    const QJsonObject shortcut = calls[1][QStringLiteral("shortcuts")].toArray().at(0).toObject();
    EXPECT_EQ(shortcut[QStringLiteral("id")].toString(), QStringLiteral("toggle"));
    EXPECT_EQ(shortcut[QStringLiteral("preferred_trigger")].toString(), QStringLiteral("ALT+w"));
    EXPECT_EQ(shortcut[QStringLiteral("description")].toString(), QStringLiteral("显示或隐藏窗口"));

    Activate(QStringLiteral("toggle"));
    ASSERT_TRUE(Wait(activated));
    // Another shortcut, or the same one in another session, is not ours.
    Activate(QStringLiteral("other"));
    Activate(QStringLiteral("toggle"),
             QStringLiteral("/org/freedesktop/portal/desktop/session/x/y"));
    // Only this third Activate is ours; after two arrive, another 200 ms of events shows the two
    // calls in between added nothing.
    Activate(QStringLiteral("toggle"));
    ASSERT_TRUE(Wait(activated, 2));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(activated.count(), 2);
}

TEST(PortalShortcuts, CloseEndsTheSessionUntilTheNextBind) {
    if (Mode() != QLatin1String("normal")) GTEST_SKIP() << "needs the stand-in portal";
    PortalShortcuts portal;
    QSignalSpy bound(&portal, &PortalShortcuts::bound);
    QSignalSpy activated(&portal, &PortalShortcuts::activated);
    portal.Bind(QStringLiteral("toggle"), QStringLiteral("toggle"), QStringLiteral("ALT+w"));
    ASSERT_TRUE(Wait(bound));
    // After Close the client no longer counts as bound and ignores Activated for the old session.
    portal.Close();
    EXPECT_FALSE(portal.IsBound());
    Activate(QStringLiteral("toggle"));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
    EXPECT_EQ(activated.count(), 0);
    // A new session, bound again, is followed.
    portal.Bind(QStringLiteral("toggle"), QStringLiteral("toggle"), QStringLiteral("ALT+a"));
    // The second `bound` signal belongs to the new Bind.
    ASSERT_TRUE(Wait(bound, 2));
    EXPECT_TRUE(bound[1][0].toBool());
    Activate(QStringLiteral("toggle"));
    EXPECT_TRUE(Wait(activated));
}

// Granted, with the shortcut list in a shape the client does not read: bound,
// trigger unknown, and activation still works.
TEST(PortalShortcuts, OddShortcutListsBindWithoutATriggerText) {
    if (Mode() != QLatin1String("odd-results")) GTEST_SKIP() << "needs the odd stand-in";
    PortalShortcuts portal;
    QSignalSpy bound(&portal, &PortalShortcuts::bound);
    QSignalSpy activated(&portal, &PortalShortcuts::activated);
    for (int round = 1; round <= 2; ++round) {  // (su) entries, then a number as trigger text
        portal.Bind(QStringLiteral("toggle"), QStringLiteral("toggle"), QStringLiteral("ALT+w"));
        ASSERT_TRUE(Wait(bound, round));
        EXPECT_TRUE(bound[round - 1][0].toBool()) << round;
        EXPECT_EQ(bound[round - 1][1].toString(), QString()) << round;
    }
    // Each bind in a session of its own.
    const auto calls = Calls();
    // Each round asks CreateSession then BindShortcuts, so calls[1] and calls[3] are the two
    // bindings and calls[2] opens the second session.
    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(calls[2][QStringLiteral("call")].toString(), QStringLiteral("CreateSession"));
    EXPECT_NE(calls[1][QStringLiteral("session")], calls[3][QStringLiteral("session")]);
    Activate(QStringLiteral("toggle"));
    EXPECT_TRUE(Wait(activated));
}

TEST(PortalShortcuts, FailureIsReportedSoTheCallerCanFallBack) {
    const QString mode = Mode();
    // Every other mode makes Bind fail, each with its own reason checked below.
    if (mode == QLatin1String("normal") || mode == QLatin1String("odd-results"))
        GTEST_SKIP() << "the portal grants the shortcut here";
    PortalShortcuts portal;
    QSignalSpy bound(&portal, &PortalShortcuts::bound);
    QSignalSpy activated(&portal, &PortalShortcuts::activated);
    portal.Bind(QStringLiteral("toggle"), QStringLiteral("toggle"), QStringLiteral("ALT+w"));
    ASSERT_TRUE(Wait(bound));
    EXPECT_FALSE(bound[0][0].toBool());
    EXPECT_FALSE(portal.IsBound());
    const QString why = bound[0][1].toString();
    if (mode == QLatin1String("none")) {
        EXPECT_TRUE(why.startsWith(QStringLiteral("no shortcuts portal"))) << why.toStdString();
    } else if (mode == QLatin1String("refuse")) {
        EXPECT_EQ(why, QStringLiteral("the shortcut was not granted"));
    } else if (mode == QLatin1String("bad-results")) {
        EXPECT_EQ(why, QStringLiteral("the portal made no session"));
    }
    if (mode != QLatin1String("none")) {
        Activate(QStringLiteral("toggle"));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
        EXPECT_EQ(activated.count(), 0);
    }
}

}  // namespace
}  // namespace zelvane

int main(int argc, char** argv) {
    // The tests run the event loop, use D-Bus and QSignalSpy, all of which need this application
    // object to exist for the whole run.
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
