/*
 * Turns changes of the job model into text on the error stream. The constructor subscribes to the
 * model, and each change leads through ShowRow to either a progress line or an end line. On a
 * terminal a single open line is shared by the jobs and redrawn in place, so the code tracks
 * whether it is open and which percentage each row showed last. ShowSummary is called apart from
 * the signal, by the owner of the report.
 */
#include "cli/CliRenderReport.h"

#include "render/RenderJobModel.h"
#include "tools/PrintableText.h"

namespace {
namespace Caption {
// First the number of videos, then the joined counts of the end states.
const QString summary = QStringLiteral("%1 video işlendi: %2");
} // namespace Caption

const QString finishedProgress = QStringLiteral("100%");
// Erases the rest of a terminal line after a carriage return.
const QString clearLine = QStringLiteral("\r\033[K");
} // namespace

CliRenderReport::CliRenderReport(const RenderJobModel &model, QTextStream &err, bool terminal)
    : m_model(model), m_err(err), m_terminal(terminal)
{
    // Only the first row of a changed range is shown. The model is the context object, so the
    // connection ends with the model but not with this report.
    m_follow = QObject::connect(&model, &RenderJobModel::dataChanged, &model,
                                [this](const QModelIndex &topLeft) { ShowRow(topLeft.row()); });
}

CliRenderReport::~CliRenderReport()
{
    // The connected function holds a pointer to this report, so a model that outlives it must not
    // call it any more.
    QObject::disconnect(m_follow);
}

// Rows count from 0 but are shown from 1: index 0 of 20 gives "[1/20] " and the path.
QString CliRenderReport::RowHead(int index) const
{
    return QStringLiteral("[%1/%2] ").arg(index + 1).arg(m_model.Count()) +
           PrintableText(m_model.Row(index).sourcePath);
}

void CliRenderReport::ShowRow(int index)
{
    switch (m_model.Row(index).state) {
    case RenderRow::State::Waiting:
        return;
    case RenderRow::State::Running:
        ShowRunning(index);
        break;
    default:
        ShowEnd(index);
        break;
    }
    m_err.flush();
}

void CliRenderReport::ShowRunning(int index)
{
    ShowProgress(index, m_model.Row(index).progressText);
}

void CliRenderReport::ShowProgress(int index, const QString &progress)
{
    // Jobs side by side report in turns: each row's last percentage is its own.
    if (m_lineOpen && progress == m_lastProgress.value(index))
        return;
    m_lastProgress[index] = progress;
    // A job that has just started may have no percentage yet. A terminal then shows the bare head,
    // while other output waits for the first figure.
    const QString line = RowHead(index) + (progress.isEmpty() ? QString() : u' ' + progress);
    if (m_terminal) {
        m_err << clearLine << line;
        m_lineOpen = true;
    } else if (!progress.isEmpty()) {
        m_err << line << "\n";
    }
}

void CliRenderReport::ShowEnd(int index)
{
    const RenderRow &row = m_model.Row(index);
    QString line = RowHead(index) + u' ';
    switch (row.state) {
    // A row that never reported has an empty last percentage and so gets this line too.
    case RenderRow::State::Succeeded:
        // A finished job's last percentage is 100, whatever ffmpeg last reported.
        if (!m_terminal && m_lastProgress.value(index) != finishedProgress)
            m_err << RowHead(index) << u' ' << finishedProgress << "\n";
        line += RenderJobModel::StateWord(row.state) + u' ' + finishedProgress + u' ' + row.elapsedText +
                QStringLiteral(" -> ") + PrintableText(row.outputPath);
        for (const QString &note : row.notes)
            line += QStringLiteral("\n    ") + note;
        break;
    case RenderRow::State::Failed:
    case RenderRow::State::Incomplete:
    case RenderRow::State::Warning:
        // A job refused before it ran has no time to show.
        line += RenderJobModel::StateWord(row.state);
        if (!row.elapsedText.isEmpty())
            line += u' ' + row.elapsedText;
        for (const QString &output : row.lastLines)
            line += QStringLiteral("\n    ") + PrintableText(output);
        break;
    case RenderRow::State::Stopped:
        line += RenderJobModel::StateWord(row.state) + u' ' + row.elapsedText;
        break;
    // ShowRow keeps waiting and running rows away from here, so what is left is shown as skipped.
    default:
        line += RenderJobModel::StateWord(RenderRow::State::Skipped);
        break;
    }
    // The open line may belong to another job; it is erased so that the end line starts on a clean
    // one.
    if (m_terminal && m_lineOpen)
        m_err << clearLine;
    m_err << line << "\n";
    // With no line open, the next report of a job still running is drawn again even if its
    // percentage has not moved.
    m_lineOpen = false;
    m_lastProgress.remove(index);
}

void CliRenderReport::ShowSummary(int leftOut)
{
    QStringList counts;
    for (const RenderRow::State state : RenderJobModel::EndStates()) {
        // Entries left out have no row in the model, so they are added to the skipped count here
        // and to the total below: 18 rows and 2 left out make 20 videos.
        const int count = m_model.CountInState(state) + (state == RenderRow::State::Skipped ? leftOut : 0);
        counts << QString::number(count) + u' ' + RenderJobModel::StateWord(state).toLower();
    }
    m_err << Caption::summary.arg(m_model.Count() + leftOut).arg(counts.join(QStringLiteral(", "))) << "\n";
    m_err.flush();
}
