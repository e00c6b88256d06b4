/*
 * Turns the signal-driven ToolProcess into a blocking call: Run starts one or two stages, spins a
 * local event loop until each has reported its end, and merges their results. The stages live on
 * Run's stack, and the member pointers lend them to Stop only for that time.
 */
#include "tools/ToolRunner.h"

#include "tools/ToolProcess.h"

#include <QEventLoop>
#include <QScopeGuard>

ToolRunner::ToolRunner(QObject *parent) : QObject(parent) {}

ToolRunner::~ToolRunner() = default;

void ToolRunner::Stop()
{
    if (m_first)
        m_first->Stop();
    if (m_second)
        m_second->Stop();
}

ToolRun ToolRunner::Run(const ToolCommand &command, const QString &workDir,
                        const ToolOutputCallback &onProgress)
{
    ToolProcess first;
    ToolProcess second;
    const bool hasPipe = command.hasPipe();
    m_first = &first;
    m_second = hasPipe ? &second : nullptr;
    // Declared after both stages, so it runs before they are destroyed and no pointer to a dead
    // stage remains. Slots on Finished, sent earlier, still see IsRunning() true.
    const auto forget = qScopeGuard([this] { m_first = m_second = nullptr; });

    // The progress sees the output the user would see: the first stage's
    // messages, then what the second stage prints.
    bool stopProgress = false;
    const auto progress = [&](const QString &text) {
        if (!onProgress || stopProgress)
            return;
        // Once the callback has set the flag it is not called again, though output may still
        // arrive during the grace period.
        onProgress(text, stopProgress);
        if (stopProgress)
            Stop();
    };
    connect(&first, &ToolProcess::OutputRead, this, progress);
    connect(&second, &ToolProcess::OutputRead, this, progress);

    ToolRun firstRun, secondRun;
    int pending = hasPipe ? 2 : 1;
    QEventLoop loop;
    // A stage that could not start takes the other one down with it: a
    // player would wait for its input forever.
    const auto ended = [&](ToolRun &into, ToolProcess &other) {
        return [&](const ToolRun &run) {
            into = run;
            // Without a pipe the other stage was never started, and Kill does nothing.
            if (!run.started)
                other.Kill();
            if (--pending == 0)
                loop.quit();
        };
    };
    connect(&first, &ToolProcess::Finished, this, ended(firstRun, second));
    connect(&second, &ToolProcess::Finished, this, ended(secondRun, first));
    if (hasPipe) {
        first.PipeInto(second);
        second.Start(command.pipeProgram, command.pipeArguments, workDir);
    }
    first.Start(command.program, command.arguments, workDir);
    emit Started();
    // A failed start is reported through the event loop, so its quit() comes after exec() has
    // begun and is not lost.
    loop.exec();

    ToolRun result = firstRun;
    if (hasPipe) {
        result.started = firstRun.started && secondRun.started;
        result.lines = firstRun.lines + secondRun.lines;
        result.stopped = firstRun.stopped || secondRun.stopped;
        // The first failing stage decides: codes 0 and 3 give 3, while 1 and 0 give 1.
        if (firstRun.exitCode == 0)
            result.exitCode = secondRun.exitCode;
        result.crashed = firstRun.crashed || secondRun.crashed;
        result.crashSignal = firstRun.crashSignal ? firstRun.crashSignal : secondRun.crashSignal;
    }
    emit Finished();
    return result;
}

ToolRun RunToolAndWait(const ToolCommand &command, const QString &workDir,
                       const ToolOutputCallback &onProgress)
{
    ToolRunner runner;
    return runner.Run(command, workDir, onProgress);
}
