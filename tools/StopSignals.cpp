/*
 * Carries stop signals from an asynchronous handler into the Qt event loop through a pipe. The
 * handler writes the signal number as one byte, the notifier wakes ReadSignal, and that emits
 * StopRequested. The pipe is shared at file scope, so it is opened before the handlers are
 * installed and closed after they are removed.
 */
#include "tools/StopSignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int watchedSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler may only write to a pipe; the event loop reads the other end.
int signalPipe[2] = {-1, -1};

void onStopSignal(int signalNumber)
{
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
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

StopSignals::StopSignals(QObject *parent) : QObject(parent)
{
    // Without a pipe no handler is installed, and the signals keep their current action.
    if (::pipe(signalPipe) != 0)
        return;
    for (int fd : signalPipe)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::ReadSignal);
    for (int signalNumber : watchedSignals)
        setHandler(signalNumber, onStopSignal);
}

StopSignals::~StopSignals()
{
    for (int signalNumber : watchedSignals)
        setHandler(signalNumber, SIG_DFL);
    delete m_notifier;
    for (int &fd : signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

int StopSignals::ExitCode() const
{
    return m_signal == SIGHUP ? 128 + SIGHUP : 128 + SIGINT;
}

void StopSignals::ReadSignal()
{
    unsigned char bytes[16];
    const ssize_t count = ::read(signalPipe[0], bytes, sizeof bytes);
    // One read may return several queued signals; the first byte ever read decides ExitCode, and
    // later ones only emit again.
    if (count > 0 && m_signal == 0)
        m_signal = bytes[0];
    emit StopRequested();
}
