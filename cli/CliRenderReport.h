#pragma once

#include <QHash>
#include <QMetaObject>
#include <QString>
#include <QTextStream>

class RenderJobModel;

// What `kalvesta-cli render` tells on standard error: one line per job with
// its percentage as it moves (redrawn in place on a terminal, a new line per
// change otherwise), the job's end state (a failed or short job followed by
// its reason), and a summary line counting each end state apart. It follows
// the run's job model.
class CliRenderReport
{
public:
    CliRenderReport(const RenderJobModel &model, QTextStream &err, bool terminal);
    ~CliRenderReport();
    CliRenderReport(const CliRenderReport &) = delete;
    CliRenderReport &operator=(const CliRenderReport &) = delete;

    void ShowRow(int index);
    // leftOut: the entries the checks left out before the first job, which
    // count as skipped ("atlandı").
    void ShowSummary(int leftOut = 0);

private:
    QString RowHead(int index) const;
    void ShowRunning(int index);
    void ShowProgress(int index, const QString &progress);
    void ShowEnd(int index);

    const RenderJobModel &m_model;
    QTextStream &m_err;
    bool m_terminal;
    QHash<int, QString> m_lastProgress; // by row: jobs side by side report in turns
    bool m_lineOpen = false;
    QMetaObject::Connection m_follow;
};
