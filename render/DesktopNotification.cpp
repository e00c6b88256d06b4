#include "render/DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QVariantMap>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString iconName = QStringLiteral("org.kalvesta.Kalvesta");
constexpr int serverDecidesTimeout = -1;

// Only a bus that is already there: without an address or the runtime
// folder's socket, the D-Bus library would try to start one.
bool SessionBusKnown()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")));
}

} // namespace

void SendDesktopNotification(const QString &title, const QString &body)
{
    if (!SessionBusKnown())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage notify = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    notify << QStringLiteral("Kalvesta") << uint(0) << iconName << title << body << QStringList()
           << QVariantMap() << serverDecidesTimeout;
    // Not started on demand: a desktop without a service simply shows nothing.
    notify.setAutoStartService(false);
    bus.call(notify, QDBus::NoBlock);
}
