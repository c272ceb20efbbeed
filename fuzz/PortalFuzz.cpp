// Any answer a desktop portal can give to a request: the bytes build the
// results map (a{sv}) from values of many D-Bus shapes, which travel over a
// real D-Bus connection (a private peer-to-peer one) and are read as the
// program reads them. The readers never crash, the session handle is read
// only from an object path or a string, and a trigger only from a shortcut
// list of the documented shape.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServer>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/PortalResults.h"

namespace {

using zelvane::PortalShortcut;
using zelvane::PortalShortcutList;

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
    // Mostly the words the readers look for, else a few bytes as UTF-8
    // (no NUL: D-Bus strings cannot hold one).
    QString Text() {
        static const char* const kWords[] = {
            "toggle", "session_handle", "shortcuts", "trigger_description", "", "ALT+w"};
        const std::uint8_t pick = Next();
        if (pick < 6 * 32) return QString::fromLatin1(kWords[pick % 6]);
        QByteArray text;
        for (int n = Next() % 12; n > 0; --n) text += char(Next() | 1);
        return QString::fromUtf8(text);
    }
    QDBusObjectPath Path() {
        QString path;
        for (int n = 1 + Next() % 3; n > 0; --n) {
            path += u'/' + QChar(u'a' + Next() % 26);
            path += QString::number(Next());
        }
        return QDBusObjectPath(path);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_, at_ = 0;
};

QVariant Value(Bytes& in, int depth);

QVariantMap Map(Bytes& in, int depth) {
    QVariantMap map;
    for (int n = in.Next() % 4; n > 0; --n) {
        const QString key = in.Text();  // read in this order, whatever the compiler
        map.insert(key, Value(in, depth + 1));
    }
    return map;
}

PortalShortcutList Shortcuts(Bytes& in, int depth) {
    PortalShortcutList list;
    for (int n = in.Next() % 4; n > 0; --n) list.append({in.Text(), Map(in, depth + 1)});
    return list;
}

QVariant Value(Bytes& in, int depth) {
    switch (depth > 4 ? in.Next() % 4 : in.Next() % 11) {
        case 0:
            return QVariant::fromValue(std::uint32_t(in.Next()));
        case 1:
            return in.Text();
        case 2:
            return QVariant::fromValue(in.Path());
        case 3:
            return bool(in.Next() & 1);
        case 4:
            return QVariant::fromValue(QDBusVariant(Value(in, depth + 1)));
        case 5:
            return Map(in, depth);
        case 6:
            return QVariant::fromValue(Shortcuts(in, depth));
        case 7:
            return QStringList{in.Text(), in.Text()};
        case 8: {  // a structure of another shape, (su)
            QDBusArgument s;
            s.beginStructure();
            s << in.Text() << std::uint32_t(in.Next());
            s.endStructure();
            return QVariant::fromValue(s);
        }
        case 9: {  // a list of variants, av
            QDBusArgument a;
            a.beginArray(QMetaType::fromType<QDBusVariant>());
            for (int n = in.Next() % 3; n > 0; --n) a << QDBusVariant(Value(in, depth + 1));
            a.endArray();
            return QVariant::fromValue(a);
        }
        default:
            return QVariant::fromValue(double(in.Next()) / 7);
    }
}

// What the readers must give for a value put under their key.
QString ExpectedHandle(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return v.value<QDBusObjectPath>().path();
    return v.metaType() == QMetaType::fromType<QString>() ? v.toString() : QString();
}

QString ExpectedTrigger(const QVariant& v) {
    if (v.metaType() != QMetaType::fromType<PortalShortcutList>()) return {};
    for (const PortalShortcut& s : v.value<PortalShortcutList>()) {
        if (s.id != QLatin1String("toggle")) continue;
        const QVariant t = s.properties.value(QStringLiteral("trigger_description"));
        return t.metaType() == QMetaType::fromType<QString>() ? t.toString() : QString();
    }
    return {};
}

// The receiving end: keeps the results map of the last Response call (read
// on whichever thread Qt delivers it).
class Receiver : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        const QList<QVariant> args = message.arguments();
        QVariantMap map;
        if (args.size() == 2 && args[1].metaType() == QMetaType::fromType<QDBusArgument>())
            map = qdbus_cast<QVariantMap>(args[1]);
        std::lock_guard lock(mutex_);
        results_ = std::move(map);
        return true;
    }
    std::optional<QVariantMap> Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(results_, std::nullopt);
    }

private:
    std::mutex mutex_;
    std::optional<QVariantMap> results_;
};

struct Peers {
    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    QDBusServer server{QStringLiteral("unix:tmpdir=/tmp")};
    Receiver receiver;
    std::optional<QDBusConnection> client;

    Peers() {
        zelvane::RegisterPortalTypes();
        bool connected = false;
        QObject::connect(&server, &QDBusServer::newConnection, [&](const QDBusConnection& c) {
            QDBusConnection(c).registerVirtualObject(QStringLiteral("/r"), &receiver);
            connected = true;
        });
        client = QDBusConnection::connectToPeer(server.address(), QStringLiteral("fuzz"));
        QElapsedTimer clock;
        clock.start();
        while (!connected && clock.elapsed() < 5000) QCoreApplication::processEvents();
        if (!connected || !client->isConnected()) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Peers& peers = *new Peers;
    Bytes in(data, size);
    QVariantMap results;
    for (int n = in.Next() % 5; n > 0; --n) {
        const QString key = in.Text();
        results.insert(key, Value(in, 0));
    }

    QDBusMessage call = QDBusMessage::createMethodCall(
        QString(), QStringLiteral("/r"), QStringLiteral("org.freedesktop.portal.Request"),
        QStringLiteral("Response"));
    call << std::uint32_t(0) << results;
    if (!peers.client->send(call)) return 0;
    std::optional<QVariantMap> arrived;
    QElapsedTimer clock;
    clock.start();
    while (!(arrived = peers.receiver.Take()) && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!arrived) std::abort();  // sent but never arrived

    const QVariantMap& got = *arrived;
    const QString handle = zelvane::PortalSessionHandle(got);
    const QString trigger = zelvane::PortalBoundTrigger(got, QStringLiteral("toggle"));
    if (handle != ExpectedHandle(results.value(QStringLiteral("session_handle")))) std::abort();
    if (trigger != ExpectedTrigger(results.value(QStringLiteral("shortcuts")))) std::abort();
    return 0;
}
