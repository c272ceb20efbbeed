/*
 * Runs the portal's global-shortcut handshake asynchronously. Bind leads to CreateSession, whose
 * Response signal reaches OnSessionResponse; that stores the session handle, subscribes to
 * Activated, and calls SendBind. The BindShortcuts Response then reaches OnBindResponse, which
 * emits bound(true, trigger). Every failure goes through Fail, which emits bound(false, why). Only
 * one request path is listened to at a time, because ExpectResponse drops the previous
 * subscription first.
 */
#include "platform/PortalShortcuts.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>

#include "platform/PortalResults.h"

namespace zelvane {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

QString NewToken() {
    // A random 32-bit number per call, so each request and session gets a path of its own.
    return QStringLiteral("zelvane%1").arg(QRandomGenerator::global()->generate());
}

}  // namespace

PortalShortcuts::PortalShortcuts(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), bus_(bus) {
    RegisterPortalTypes();
}

PortalShortcuts::~PortalShortcuts() { Close(); }

void PortalShortcuts::Close() {
    StopExpecting();
    // Only an existing session has an Activated subscription and a handle to close.
    if (!session_.isEmpty()) {
        bus_.disconnect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                        SLOT(OnActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
        // Sent without waiting for a reply.
        bus_.send(QDBusMessage::createMethodCall(kService, session_,
                                                 QStringLiteral("org.freedesktop.portal.Session"),
                                                 QStringLiteral("Close")));
    }
    session_.clear();
    bound_ = false;
    // Cleared so that the next Bind starts a new CreateSession; the pending one's Response was
    // already disconnected by StopExpecting.
    creating_ = false;
}

void PortalShortcuts::Bind(const QString& id, const QString& description,
                           const QString& preferredTrigger) {
    id_ = id;
    description_ = description;
    trigger_ = preferredTrigger;
    // Some desktops take one bind a session: a new bind gets a new session.
    if (!session_.isEmpty()) Close();
    bound_ = false;
    if (!bus_.isConnected()) return Fail(QStringLiteral("no session bus"));
    // While a CreateSession is pending, Bind only replaces id, description and trigger, which
    // SendBind reads once the session arrives.
    if (!creating_) CreateSession();
}

QString PortalShortcuts::ExpectResponse(const char* slot) {
    StopExpecting();
    const QString token = NewToken();
    // Builds the path the portal derives from the unique bus name: ":1.42" loses its colon and has
    // its dots replaced, giving ".../request/1_42/zelvane<token>".
    QString sender = bus_.baseService().mid(1);
    sender.replace(u'.', u'_');
    requestPath_ = kPath + QStringLiteral("/request/") + sender + u'/' + token;
    // Kept so that StopExpecting disconnects exactly this slot.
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
    // The watcher only reports call errors; success arrives later as the Response signal on the
    // request path.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (w->isError()) Fail(QStringLiteral("no shortcuts portal: ") + w->error().message());
    });
}

void PortalShortcuts::OnSessionResponse(uint response, const QVariantMap& results) {
    StopExpecting();
    creating_ = false;
    // Response 0 is success; any other code, or an answer without a usable handle, leaves session_
    // empty and fails.
    session_ = response == 0 ? PortalSessionHandle(results) : QString();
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
    // Arguments in the portal's order: session path, the a(sa{sv}) shortcut list, an empty
    // parent-window string, then the options.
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
    // The trigger is empty when the results carry none for this id.
    emit bound(true, PortalBoundTrigger(results, id_));
}

void PortalShortcuts::OnActivated(const QDBusObjectPath& session, const QString& id, qulonglong,
                                  const QVariantMap&) {
    // Drops activations from other sessions or ids, and any that arrive after Fail or Close has
    // cleared bound_.
    if (bound_ && session.path() == session_ && id == id_) emit activated();
}

void PortalShortcuts::Fail(const QString& why) {
    // session_ is left as it is; the next Bind or Close ends it.
    StopExpecting();
    creating_ = false;
    bound_ = false;
    emit bound(false, why);
}

}  // namespace zelvane
