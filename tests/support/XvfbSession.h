#pragma once

#include "tests/support/ScopedEnvironmentVariable.h"

#include <QProcess>
#include <QString>
#include <optional>

// Starts a private Xvfb server for tests that need a real window (ffplay) and
// points DISPLAY at it; the server ends with the object and DISPLAY gets its
// old value back.
class XvfbSession
{
public:
    XvfbSession();
    ~XvfbSession();
    bool ok() const { return !m_display.isEmpty(); }
    QString display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
    std::optional<ScopedEnvironmentVariable> m_displayVariable;
};
