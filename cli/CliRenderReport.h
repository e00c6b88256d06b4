#pragma once

#include <QString>
#include <QTextStream>

class RenderJobRunner;

// What `kalvesta-cli render` tells on standard error: one line per job with
// its percentage as it moves (redrawn in place on a terminal, a new line per
// change otherwise), the job's end state, and a summary line.
class CliRenderReport
{
public:
    CliRenderReport(const RenderJobRunner &runner, QTextStream &err, bool terminal);

    void ShowRow(int index);
    void ShowSummary();

private:
    QString RowHead(int index) const;
    void ShowRunning(int index);
    void ShowEnd(int index);

    const RenderJobRunner &m_runner;
    QTextStream &m_err;
    bool m_terminal;
    QString m_lastProgress;
    bool m_lineOpen = false;
};
