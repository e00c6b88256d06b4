/*
 * Turns SIGINT and SIGTERM into a Qt signal: the handler writes a byte to a pipe, which wakes the
 * notifier in the event loop, and ReadSignal then emits StopRequested. The pipe is shared by the
 * whole file, so one object at a time can use it.
 */
#include "CliStopSignal.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The handler may only write to a pipe; the event loop reads the other end.
int signalPipe[2] = {-1, -1};

void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

void setHandler(int signalNumber, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

CliStopSignal::CliStopSignal(QObject *parent) : QObject(parent)
{
    if (::pipe(signalPipe) != 0)
        return;
    for (int fd : signalPipe)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CliStopSignal::ReadSignal);
    // Installed last, when the pipe is ready for the handler's write.
    setHandler(SIGINT, onStopSignal);
    setHandler(SIGTERM, onStopSignal);
}

CliStopSignal::~CliStopSignal()
{
    // Default handling returns before the pipe closes, so the handler cannot write to a closed
    // descriptor.
    setHandler(SIGINT, SIG_DFL);
    setHandler(SIGTERM, SIG_DFL);
    delete m_notifier;
    for (int &fd : signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void CliStopSignal::ReadSignal()
{
    char bytes[16];
    // Takes up to 16 waiting bytes at once: three quick signals can give one StopRequested.
    [[maybe_unused]] const ssize_t count = ::read(signalPipe[0], bytes, sizeof bytes);
    m_received = true;
    emit StopRequested();
}
