#include "CliRenderReport.h"

#include "PrintableText.h"
#include "RenderJobRunner.h"

namespace {
namespace Caption {
const QString succeeded = QStringLiteral("tamam");
const QString failed = QStringLiteral("Hata");
const QString stopped = QStringLiteral("durduruldu");
const QString skipped = QStringLiteral("atlandı");
const QString summary = QStringLiteral("%1 video işlendi, %2 hata");
} // namespace Caption

// Erases the rest of a terminal line after a carriage return.
const QString clearLine = QStringLiteral("\r\033[K");
} // namespace

CliRenderReport::CliRenderReport(const RenderJobRunner &runner, QTextStream &err, bool terminal)
    : m_runner(runner), m_err(err), m_terminal(terminal)
{
}

QString CliRenderReport::RowHead(int index) const
{
    return QStringLiteral("[%1/%2] ").arg(index + 1).arg(m_runner.Count()) +
           PrintableText(m_runner.Row(index).sourcePath);
}

void CliRenderReport::ShowRow(int index)
{
    if (m_runner.Row(index).state == RenderRow::State::Running)
        ShowRunning(index);
    else
        ShowEnd(index);
    m_err.flush();
}

void CliRenderReport::ShowRunning(int index)
{
    const QString progress = m_runner.Row(index).progressText;
    if (m_lineOpen && progress == m_lastProgress)
        return;
    m_lastProgress = progress;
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
    const RenderRow &row = m_runner.Row(index);
    QString line = RowHead(index) + u' ';
    switch (row.state) {
    case RenderRow::State::Succeeded:
        line += Caption::succeeded + u' ' + row.elapsedText + QStringLiteral(" -> ") + PrintableText(row.outputPath);
        break;
    case RenderRow::State::Failed:
        line += Caption::failed + u' ' + row.elapsedText;
        for (const QString &output : row.lastLines)
            line += QStringLiteral("\n    ") + PrintableText(output);
        break;
    case RenderRow::State::Stopped:
        line += Caption::stopped + u' ' + row.elapsedText;
        break;
    default:
        line += Caption::skipped;
        break;
    }
    if (m_terminal && m_lineOpen)
        m_err << clearLine;
    m_err << line << "\n";
    m_lineOpen = false;
    m_lastProgress.clear();
}

void CliRenderReport::ShowSummary()
{
    const int errors = m_runner.Count() - m_runner.CountInState(RenderRow::State::Succeeded);
    m_err << Caption::summary.arg(m_runner.Count()).arg(errors) << "\n";
    m_err.flush();
}
