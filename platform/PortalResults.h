// What the program reads from the desktop portal's answers: the session
// handle and the trigger the portal chose for a shortcut. They come from
// another process in any shape; anything but the documented one reads as
// empty. Qt Core and Qt D-Bus only, so the fuzz target needs no window.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

class QDBusArgument;

namespace zelvane {

// One entry of the portal's shortcut lists, a(sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
using PortalShortcutList = QList<PortalShortcut>;

QDBusArgument& operator<<(QDBusArgument& out, const PortalShortcut& s);
const QDBusArgument& operator>>(const QDBusArgument& in, PortalShortcut& s);

// Makes the list known to Qt D-Bus; harmless when repeated.
void RegisterPortalTypes();

// "session_handle" as an object path or, from older portals, a string.
QString PortalSessionHandle(const QVariantMap& results);
// "trigger_description" of `id` in "shortcuts"; empty when absent or malformed.
QString PortalBoundTrigger(const QVariantMap& results, const QString& id);

}  // namespace zelvane

Q_DECLARE_METATYPE(zelvane::PortalShortcut)
