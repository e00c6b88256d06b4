#include "tests/support/XvfbSession.h"

#include <QThread>
#include <unistd.h>

XvfbSession::XvfbSession()
{
    // -displayfd lets the server pick a free display number and tell us.
    // -noreset: by default the server resets whenever its last client leaves,
    // and a client connecting during the reset is refused - a test polling
    // with xwininfo makes it the last client again and again, so a player
    // starting next to it could find no display at all.
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    m_server.setProgram(QStringLiteral("Xvfb"));
    m_server.setArguments({"-displayfd", QString::number(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten",
                           "tcp", "-noreset"});
    m_server.setChildProcessModifier([fd = fds[0]] { ::close(fd); });
    m_server.start();
    ::close(fds[1]);
    if (!m_server.waitForStarted(10000)) {
        ::close(fds[0]);
        return;
    }
    QByteArray number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (number.isEmpty())
        return;
    m_display = QStringLiteral(":") + QString::fromLatin1(number);
    m_displayVariable.emplace("DISPLAY", m_display.toLatin1());
}

XvfbSession::~XvfbSession()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
}
