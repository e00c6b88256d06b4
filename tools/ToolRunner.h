#pragma once

#include "tools/ToolCommand.h"
#include "tools/ToolProcess.h"
#include "tools/ToolRun.h"

#include <QObject>
#include <QStringList>
#include <functional>

// Progress callback: the decoded text of the chunk just read (only that chunk)
// and the run's stop flag, which the callback sets to true to stop the run.
using ToolOutputCallback = std::function<void(const QString &buffer, bool &stopProgress)>;

// Runs one tool (or a two-stage pipe) through ToolProcess and waits for its
// end in an event loop of its own. Only for callers that need the answer
// before they can go on and have no window to keep turning (the command
// line's one-shot runs); everything the window starts uses ToolProcess and
// its Finished signal instead.
class ToolRunner : public QObject
{
    Q_OBJECT
public:
    static constexpr int stopGraceMs = ToolProcess::stopGraceMs;

    explicit ToolRunner(QObject *parent = nullptr);
    ~ToolRunner() override;

    ToolRun Run(const ToolCommand &command, const QString &workDir,
                const ToolOutputCallback &onProgress = {});

    // Ends the running tool's process tree: a graceful signal first, then a hard
    // end after the grace period. Run() returns once every process is gone.
    void Stop();
    bool IsRunning() const { return m_first != nullptr; }

signals:
    void Started();
    void Finished();

private:
    ToolProcess *m_first = nullptr;
    ToolProcess *m_second = nullptr;
};

// One run with a runner of its own, waited for.
ToolRun RunToolAndWait(const ToolCommand &command, const QString &workDir,
                       const ToolOutputCallback &onProgress = {});
