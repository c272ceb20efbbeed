// A global shortcut through the desktop portal's GlobalShortcuts interface
// (Wayland desktops such as recent GNOME and Plasma): a session, the
// shortcut bound in it with the program's key as the preferred trigger, and
// the portal's Activated signal. Everything is asynchronous; a session bus
// without the interface reports failure through `bound`, so the caller can
// fall back to another way.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QDBusObjectPath;
class QDBusPendingCallWatcher;

namespace zelvane {

class PortalShortcuts : public QObject {
    Q_OBJECT
public:
    explicit PortalShortcuts(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                             QObject* parent = nullptr);
    ~PortalShortcuts() override;

    // Binds the shortcut `id` (one per object); `preferredTrigger` in the
    // shortcut form of the XDG specifications, e.g. "ALT+w". Binding again
    // closes the earlier session and binds in a new one.
    void Bind(const QString& id, const QString& description, const QString& preferredTrigger);
    bool IsBound() const { return bound_; }
    // Ends the session: no more activations until the next Bind.
    void Close();

signals:
    // The portal's answer: ok with the trigger it chose, or why not.
    void bound(bool ok, const QString& triggerOrError);
    void activated();

private slots:
    void OnSessionResponse(uint response, const QVariantMap& results);
    void OnBindResponse(uint response, const QVariantMap& results);
    void OnActivated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                     const QVariantMap& options);

private:
    void CreateSession();
    void SendBind();
    QString ExpectResponse(const char* slot);  // a fresh token; listens on its request path
    void StopExpecting();
    void Fail(const QString& why);

    QDBusConnection bus_;
    QString id_, description_, trigger_;
    QString session_;
    QString requestPath_;
    const char* requestSlot_ = nullptr;
    bool bound_ = false;
    bool creating_ = false;
};

// The preferred-trigger text for a shortcut word (low byte a Windows
// virtual-key code, high byte 0x20 Shift, 0x40 Ctrl, 0x80 Alt): "CTRL+SHIFT+a";
// empty when the key has no name here.
QString PortalTriggerFor(unsigned shortcut);

}  // namespace zelvane
