#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT, SIGTERM and SIGHUP (a closed terminal, a logout) into a Qt
// signal delivered by the event loop - also the nested loop of a running
// tool - so that a stop is handled like "Durdur" instead of killing the
// program with its tools still running. One instance at a time.
class StopSignals : public QObject
{
    Q_OBJECT
public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

    bool Received() const { return m_signal != 0; }
    // The number of the first signal received, 0 before any.
    int Signal() const { return m_signal; }
    // The exit status after a stop: 129 for SIGHUP, 130 (an interrupt, as a
    // shell reports Ctrl+C) for SIGINT and SIGTERM.
    int ExitCode() const;

signals:
    void StopRequested();

private:
    void ReadSignal();
    QSocketNotifier *m_notifier = nullptr;
    int m_signal = 0;
};
