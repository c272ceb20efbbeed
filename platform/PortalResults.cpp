/*
 * Marshals the portal's shortcut entries to and from D-Bus, and reads two values out of portal
 * result maps, giving an empty string for any unexpected type. The stream operators are what
 * qDBusRegisterMetaType installs, so RegisterPortalTypes must run before a PortalShortcutList goes
 * through a QVariant on the bus.
 */
#include "platform/PortalResults.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>

namespace zelvane {

// Writes id, then properties, as a (sa{sv}) structure; operator>> and the signature check in
// PortalBoundTrigger rely on this same order.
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

void RegisterPortalTypes() {
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcutList>();
}

QString PortalSessionHandle(const QVariantMap& results) {
    // A missing key gives an invalid QVariant, which matches neither type below and yields an
    // empty string.
    const QVariant v = results.value(QStringLiteral("session_handle"));
    if (v.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return v.value<QDBusObjectPath>().path();
    if (v.metaType() == QMetaType::fromType<QString>()) return v.toString();
    return {};
}

QString PortalBoundTrigger(const QVariantMap& results, const QString& id) {
    const QVariant v = results.value(QStringLiteral("shortcuts"));
    // A nested list arrives unmarshalled, as a QDBusArgument; any other type means a malformed
    // answer.
    if (v.metaType() != QMetaType::fromType<QDBusArgument>()) return {};
    const QDBusArgument arg = v.value<QDBusArgument>();
    // Read only a list of the documented shape; Qt's reader trusts the caller.
    if (arg.currentSignature() != QLatin1String("a(sa{sv})")) return {};
    PortalShortcutList list;
    arg >> list;
    for (const PortalShortcut& s : list) {
        // Only the first entry with a matching id decides; later duplicates are ignored, and a
        // non-string description reads as empty.
        if (s.id != id) continue;
        const QVariant text = s.properties.value(QStringLiteral("trigger_description"));
        return text.metaType() == QMetaType::fromType<QString>() ? text.toString() : QString();
    }
    return {};
}

}  // namespace zelvane
