#pragma once

#include <QString>

// Sends one freedesktop notification (org.freedesktop.Notifications Notify)
// over the session bus and returns at once: the answer is never waited for,
// and without a bus or a notification service nothing happens at all.
void SendDesktopNotification(const QString &title, const QString &body);
