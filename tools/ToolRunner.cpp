#include "tools/ToolRunner.h"

#include "tools/LineKeeper.h"
#include "tools/ProcessGroup.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>

// The state of one run; it lives on Run()'s stack for the length of the run.
struct ToolRunner::Active
{
    QProcess first;
    QProcess second;
    bool hasPipe = false;
    LineKeeper firstOutput;
    LineKeeper secondOutput;
    QEventLoop loop;
    QTimer hardStop;
    TOnDosProgress onProgress;
    bool stopProgress = false;
    bool stopped = false;

    bool allDone() const
    {
        return first.state() == QProcess::NotRunning && (!hasPipe || second.state() == QProcess::NotRunning);
    }
};

namespace {
bool runsRefused = false;
} // namespace

QList<ToolRunner::Active *> &ToolRunner::ActiveRuns()
{
    static QList<Active *> runs;
    return runs;
}

ToolRunner::ToolRunner(QObject *parent) : QObject(parent) {}

ToolRunner::~ToolRunner() = default;

bool ToolRunner::IsRunning() const
{
    return m_active != nullptr;
}

void ToolRunner::Stop()
{
    StopRun(m_active);
}

void ToolRunner::StopAll()
{
    for (Active *run : ActiveRuns())
        StopRun(run);
}

void ToolRunner::EndAll()
{
    runsRefused = true;
    StopAll();
}

void ToolRunner::StopRun(Active *a)
{
    if (!a || a->stopped)
        return;
    a->stopped = true;
    ProcessGroup::Signal(a->first, true);
    if (a->hasPipe)
        ProcessGroup::Signal(a->second, true);
    a->hardStop.start();
}

static void prepare(QProcess &process, const QString &program, const QStringList &arguments,
                    const QString &workDir)
{
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workDir);
    ProcessGroup::PlaceInOwnGroup(process);
}

ToolRun ToolRunner::Run(const ToolCommand &command, const QString &workDir, const TOnDosProgress &onProgress)
{
    ToolRun result;
    if (runsRefused) {
        result.stopped = true;
        return result;
    }
    if (workDir.isEmpty() || !QFileInfo(workDir).isDir())
        return result;

    Active a;
    a.hasPipe = command.hasPipe();
    a.onProgress = onProgress;
    a.hardStop.setSingleShot(true);
    a.hardStop.setInterval(stopGraceMs);
    connect(&a.hardStop, &QTimer::timeout, this, [&a] {
        ProcessGroup::Signal(a.first, false);
        if (a.hasPipe)
            ProcessGroup::Signal(a.second, false);
    });

    prepare(a.first, command.program, command.arguments, workDir);
    a.first.setStandardInputFile(QProcess::nullDevice());
    if (a.hasPipe) {
        prepare(a.second, command.pipeProgram, command.pipeArguments, workDir);
        a.second.setProcessChannelMode(QProcess::MergedChannels);
        a.first.setStandardOutputProcess(&a.second);
    } else {
        a.first.setProcessChannelMode(QProcess::MergedChannels);
    }

    Active *outer = m_active;
    m_active = &a;
    ActiveRuns().append(&a);
    const auto unregister = qScopeGuard([&a] { ActiveRuns().removeOne(&a); });
    const auto readChunk = [this, &a](QProcess &process, LineKeeper &keeper, bool errorChannel) {
        const QByteArray bytes =
            errorChannel ? process.readAllStandardError() : process.readAllStandardOutput();
        if (a.stopped || bytes.isEmpty())
            return;
        const QString text = keeper.appendBytes(bytes);
        if (!a.onProgress || text.isEmpty())
            return;
        a.onProgress(text, a.stopProgress);
        if (a.stopProgress)
            StopRun(&a);
    };
    const auto readFirst = [&] { readChunk(a.first, a.firstOutput, a.hasPipe); };
    const auto readSecond = [&] { readChunk(a.second, a.secondOutput, false); };
    const auto quitWhenDone = [&a] {
        if (a.allDone())
            a.loop.quit();
    };
    if (a.hasPipe) {
        connect(&a.first, &QProcess::readyReadStandardError, this, readFirst);
        connect(&a.second, &QProcess::readyReadStandardOutput, this, readSecond);
        connect(&a.second, &QProcess::finished, this, quitWhenDone);
        a.second.start();
        if (!a.second.waitForStarted()) {
            m_active = outer;
            return result;
        }
    } else {
        connect(&a.first, &QProcess::readyReadStandardOutput, this, readFirst);
    }
    connect(&a.first, &QProcess::finished, this, quitWhenDone);

    a.first.start();
    if (!a.first.waitForStarted()) {
        if (a.hasPipe) {
            ProcessGroup::Signal(a.second, false);
            a.second.waitForFinished();
        }
        m_active = outer;
        return result;
    }
    result.started = true;
    emit Started();

    if (!a.allDone())
        a.loop.exec();
    if (!a.allDone()) {
        // The event loop was left early (the application is quitting): leave no
        // process behind.
        a.stopped = true;
        ProcessGroup::Stop(a.first, stopGraceMs);
        ProcessGroup::Stop(a.second, stopGraceMs);
    }
    readFirst();
    if (a.hasPipe)
        readSecond();

    result.lines = a.firstOutput.lines() + a.secondOutput.lines();
    result.stopped = a.stopped;
    const QProcess &last = (a.hasPipe && a.first.exitCode() == 0) ? a.second : a.first;
    result.exitCode = last.exitCode();
    // A crash that was not our stop; QProcess then gives the number of the
    // signal that ended the process as its exit code.
    const auto crashedBySignal = [&a](const QProcess &process) {
        return !a.stopped && process.exitStatus() == QProcess::CrashExit;
    };
    const QProcess *crashed = crashedBySignal(a.first)                   ? &a.first
                              : (a.hasPipe && crashedBySignal(a.second)) ? &a.second
                                                                         : nullptr;
    result.crashed = crashed != nullptr;
    result.signal = crashed ? crashed->exitCode() : 0;
    m_active = outer;
    emit Finished();
    return result;
}

ToolRun GetDosOutput(const ToolCommand &command, const QString &workDir, const TOnDosProgress &onProgress)
{
    ToolRunner runner;
    return runner.Run(command, workDir, onProgress);
}
