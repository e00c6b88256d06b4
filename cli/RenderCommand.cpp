#include "CliCommand.h"
#include "CliRenderReport.h"
#include "CliSettings.h"
#include "CliStopSignal.h"
#include "CommandBuilder.h"
#include "MediaProbe.h"
#include "RenderJobRunner.h"
#include "Text.h"

#include <QFileInfo>
#include <unistd.h>

// kalvesta-cli render --output DIR [--settings FILE] [--set NAME=VALUE]... FILE...:
// renders the files as "Başlat" renders the video list, one job after another.

namespace {

constexpr char usage[] =
    "usage: kalvesta-cli render --output DIR [--settings FILE] [--set NAME=VALUE]... FILE...\n";

namespace Caption {
const QString outputFolderMissing = QStringLiteral("Çıkış klasörü bulunamadı.");
const QString fileMissing = QStringLiteral("Dosya bulunamadı: ");
const QString toolMissing = QStringLiteral(" bulunamadı; araçları scripts/deploy-tools.sh ile kurun.");
} // namespace Caption

enum ExitStatus { allDone = 0, someFailed = 1, badArguments = 2, interrupted = 130 };

struct RenderRequest
{
    QString outputFolder;
    QString settingsFile;
    QStringList assignments;
    QStringList sources;
};

bool ParseRequest(const QStringList &arguments, RenderRequest &request)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--output") && hasValue)
            request.outputFolder = arguments[++i];
        else if (argument == QLatin1String("--settings") && hasValue)
            request.settingsFile = arguments[++i];
        else if (argument == QLatin1String("--set") && hasValue)
            request.assignments << arguments[++i];
        else if (argument.startsWith(QLatin1String("--")))
            return false;
        else
            request.sources << argument;
    }
    return !request.outputFolder.isEmpty() && !request.sources.isEmpty();
}

// Everything that makes the run impossible before it starts; throws KalvestaError.
void CheckRequest(const RenderRequest &request, const Workspace &ws)
{
    for (const QString &source : request.sources)
        if (!QFileInfo(source).isFile())
            throw KalvestaError(Caption::fileMissing + source);
    const QString probe = ws.ToolPath(ws.tools.FFProbe);
    if (!QFileInfo(probe).isExecutable())
        throw KalvestaError(probe + Caption::toolMissing);
}

// Tools run in TempDir, so every path handed to them must be whole.
QString WholePath(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

QList<RenderJob> BuildJobs(const RenderRequest &request, const Workspace &ws, const RenderSettings &settings,
                           const CliStopSignal &stopSignal)
{
    QList<RenderJob> jobs;
    for (const QString &source : request.sources) {
        if (stopSignal.Received())
            break;
        const VideoEntry entry = ProbeVideoFile(ws, WholePath(source));
        jobs.append(
            RenderJob{entry.Caption, BuildRenderCommand(&entry, false, settings, ws.folders).arguments});
    }
    return jobs;
}

RenderJobRunner::ToolCheck ReportingToolCheck(const Workspace &ws, QTextStream &err)
{
    return [&ws, &err](const QString &toolName) {
        if (ws.tools.CheckTool(ws.folders.BinDir, toolName) == ToolSet::Check::Matches)
            return true;
        err << QString::fromUtf16(kToolMismatchText) << "\n";
        err.flush();
        return false;
    };
}

int RunJobs(const Workspace &ws, const QList<RenderJob> &jobs, const RenderTarget &target,
            CliStopSignal &stopSignal, QTextStream &err)
{
    RenderJobRunner runner(ws, jobs, target, ReportingToolCheck(ws, err));
    CliRenderReport report(runner, err, ::isatty(STDERR_FILENO) == 1);
    QObject::connect(&runner, &RenderJobRunner::RowChanged, &runner,
                     [&report](int index) { report.ShowRow(index); });
    QObject::connect(&stopSignal, &CliStopSignal::StopRequested, &runner, &RenderJobRunner::Stop);
    try {
        runner.Run();
    } catch (const KalvestaError &error) {
        err << "kalvesta-cli render: " << error.text << "\n";
    }
    report.ShowSummary();
    if (stopSignal.Received())
        return interrupted;
    return runner.CountInState(RenderRow::State::Succeeded) == runner.Count() ? allDone : someFailed;
}

} // namespace

int RunRenderCommand(const QStringList &arguments, QTextStream &, QTextStream &err)
{
    RenderRequest request;
    if (!ParseRequest(arguments, request)) {
        err << usage;
        return badArguments;
    }
    if (!QFileInfo(request.outputFolder).isDir()) {
        err << Caption::outputFolderMissing << "\n";
        return badArguments;
    }
    const Workspace ws{WorkFolders::Standard(), ToolSet::Configured()};
    // Watched from here on, so that an interrupt during the probes ends the
    // run as well, once the running probe is done.
    CliStopSignal stopSignal;
    RenderSettings settings;
    QList<RenderJob> jobs;
    try {
        CheckRequest(request, ws);
        settings = LoadCliSettings(request.settingsFile, request.assignments, ws.folders);
        // The builder copies the chosen pictures into TempDir.
        ws.folders.CreateFolders();
        jobs = BuildJobs(request, ws, settings, stopSignal);
    } catch (const KalvestaError &error) {
        err << "kalvesta-cli render: " << error.text << "\n";
        return badArguments;
    }
    if (stopSignal.Received())
        return interrupted;
    const RenderTarget target{WholePath(request.outputFolder), settings.cbExtension, settings.edTimeStart,
                              settings.edTimeEnd, settings.tbVideoSpeed};
    return RunJobs(ws, jobs, target, stopSignal, err);
}
