#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into a Qt signal delivered by the event loop (also
// the nested loop of a running tool), so a stop is handled like "Durdur"
// instead of killing the program with its tools still running.
class CliStopSignal : public QObject
{
    Q_OBJECT
public:
    explicit CliStopSignal(QObject *parent = nullptr);
    ~CliStopSignal() override;

    bool Received() const { return m_received; }

signals:
    void StopRequested();

private:
    void ReadSignal();
    QSocketNotifier *m_notifier = nullptr;
    bool m_received = false;
};
