#include "platform/PortalShortcuts.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>

namespace {

// One entry of the portal's shortcut lists, a(sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
using PortalShortcutList = QList<PortalShortcut>;

QDBusArgument& operator<<(QDBusArgument& out, const PortalShortcut& s) {
    out.beginStructure();
    out << s.id << s.properties;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, PortalShortcut& s) {
    in.beginStructure();
    in >> s.id >> s.properties;
    in.endStructure();
    return in;
}

}  // namespace

Q_DECLARE_METATYPE(PortalShortcut)
Q_DECLARE_METATYPE(PortalShortcutList)

namespace zelvane {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

QString NewToken() {
    return QStringLiteral("zelvane%1").arg(QRandomGenerator::global()->generate());
}

// A session handle given as an object path or, by older portals, a string.
QString SessionHandleOf(const QVariantMap& results) {
    const QVariant v = results.value(QStringLiteral("session_handle"));
    if (v.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return v.value<QDBusObjectPath>().path();
    if (v.metaType() == QMetaType::fromType<QString>()) return v.toString();
    return {};
}

// The trigger the portal chose for `id`, read only when the answer has the
// documented shape.
QString TriggerOf(const QVariantMap& results, const QString& id) {
    const QVariant v = results.value(QStringLiteral("shortcuts"));
    if (v.metaType() != QMetaType::fromType<QDBusArgument>()) return {};
    const QDBusArgument arg = v.value<QDBusArgument>();
    if (arg.currentSignature() != QLatin1String("a(sa{sv})")) return {};
    PortalShortcutList list;
    arg >> list;
    for (const PortalShortcut& s : list) {
        if (s.id != id) continue;
        const QVariant text = s.properties.value(QStringLiteral("trigger_description"));
        return text.metaType() == QMetaType::fromType<QString>() ? text.toString() : QString();
    }
    return {};
}

}  // namespace

PortalShortcuts::PortalShortcuts(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), bus_(bus) {
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcutList>();
}

PortalShortcuts::~PortalShortcuts() {
    StopExpecting();
    if (!session_.isEmpty()) {
        bus_.send(QDBusMessage::createMethodCall(kService, session_,
                                                 QStringLiteral("org.freedesktop.portal.Session"),
                                                 QStringLiteral("Close")));
    }
}

void PortalShortcuts::Bind(const QString& id, const QString& description,
                           const QString& preferredTrigger) {
    id_ = id;
    description_ = description;
    trigger_ = preferredTrigger;
    bound_ = false;
    if (!bus_.isConnected()) return Fail(QStringLiteral("no session bus"));
    if (!session_.isEmpty()) return SendBind();
    if (!creating_) CreateSession();
}

QString PortalShortcuts::ExpectResponse(const char* slot) {
    StopExpecting();
    const QString token = NewToken();
    QString sender = bus_.baseService().mid(1);
    sender.replace(u'.', u'_');
    requestPath_ = kPath + QStringLiteral("/request/") + sender + u'/' + token;
    requestSlot_ = slot;
    // Listening before the call, so an early answer is not missed.
    bus_.connect(kService, requestPath_, kRequest, QStringLiteral("Response"), this, slot);
    return token;
}

void PortalShortcuts::StopExpecting() {
    if (requestPath_.isEmpty()) return;
    bus_.disconnect(kService, requestPath_, kRequest, QStringLiteral("Response"), this,
                    requestSlot_);
    requestPath_.clear();
}

void PortalShortcuts::CreateSession() {
    creating_ = true;
    const QString token = ExpectResponse(SLOT(OnSessionResponse(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                       QStringLiteral("CreateSession"));
    call << QVariantMap{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("session_handle_token"), NewToken()}};
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (w->isError()) Fail(QStringLiteral("no shortcuts portal: ") + w->error().message());
    });
}

void PortalShortcuts::OnSessionResponse(uint response, const QVariantMap& results) {
    StopExpecting();
    creating_ = false;
    session_ = response == 0 ? SessionHandleOf(results) : QString();
    if (session_.isEmpty()) return Fail(QStringLiteral("the portal made no session"));
    bus_.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                 SLOT(OnActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    SendBind();
}

void PortalShortcuts::SendBind() {
    const QString token = ExpectResponse(SLOT(OnBindResponse(uint, QVariantMap)));
    QVariantMap properties{{QStringLiteral("description"), description_}};
    if (!trigger_.isEmpty()) properties.insert(QStringLiteral("preferred_trigger"), trigger_);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                       QStringLiteral("BindShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(session_))
         << QVariant::fromValue(PortalShortcutList{{id_, properties}}) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token}};
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (w->isError())
            Fail(QStringLiteral("the portal refused the shortcut: ") + w->error().message());
    });
}

void PortalShortcuts::OnBindResponse(uint response, const QVariantMap& results) {
    StopExpecting();
    if (response != 0) return Fail(QStringLiteral("the shortcut was not granted"));
    bound_ = true;
    emit bound(true, TriggerOf(results, id_));
}

void PortalShortcuts::OnActivated(const QDBusObjectPath& session, const QString& id, qulonglong,
                                  const QVariantMap&) {
    if (bound_ && session.path() == session_ && id == id_) emit activated();
}

void PortalShortcuts::Fail(const QString& why) {
    StopExpecting();
    creating_ = false;
    bound_ = false;
    emit bound(false, why);
}

}  // namespace zelvane
