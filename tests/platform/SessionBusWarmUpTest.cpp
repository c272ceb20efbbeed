// The session bus connected ahead on another thread: the connection is made
// before the window asks and serves the window's thread afterwards; without
// a bus the warm-up ends and the program goes on without one.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/SessionBusWarmUp.h"

namespace zelvane {
namespace {

// A private bus for one test; stopped with it.
struct PrivateBus {
    QProcess daemon;
    QString address;
    bool Start() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty()) return false;
        daemon.start(program, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                               QStringLiteral("--print-address=1")});
        if (!daemon.waitForReadyRead(15000)) return false;
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        return !address.isEmpty();
    }
    ~PrivateBus() {
        daemon.kill();
        daemon.waitForFinished();
    }
};

// Unique names on the bus, seen by a connection of the test's own.
QStringList ClientsOn(const QString& address) {
    QDBusConnection observer = QDBusConnection::connectToBus(address, QStringLiteral("observer"));
    QStringList clients;
    for (const QString& name : observer.interface()->registeredServiceNames().value())
        if (name.startsWith(u':') && name != observer.baseService()) clients << name;
    QDBusConnection::disconnectFromBus(QStringLiteral("observer"));
    return clients;
}

TEST(SessionBusWarmUp, ConnectsBeforeTheWindowAsksAndServesItsThread) {
    PrivateBus bus;
    if (!bus.Start()) GTEST_SKIP() << "no dbus-daemon to start";
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address.toUtf8());
    { SessionBusWarmUp warmUp; }  // waits for its thread
    const QStringList clients = ClientsOn(bus.address);
    ASSERT_EQ(clients.size(), 1) << clients.join(u' ').toStdString();

    // The window's thread gets that connection, and its calls are answered.
    QDBusConnection session = QDBusConnection::sessionBus();
    ASSERT_TRUE(session.isConnected());
    EXPECT_EQ(session.baseService(), clients.front());
    EXPECT_TRUE(session.interface()->isServiceRegistered(clients.front()).value());
}

TEST(SessionBusWarmUp, WithoutABusEndsAndTheProgramGoesOn) {
    QTemporaryDir empty;
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            "unix:path=" + empty.filePath(QStringLiteral("no-bus")).toUtf8());
    qunsetenv("DISPLAY");  // no starting a bus through the X server either
    { SessionBusWarmUp warmUp; }
    EXPECT_FALSE(QDBusConnection::sessionBus().isConnected());
}

}  // namespace
}  // namespace zelvane
