#pragma once

#include "tools/ToolCommand.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

// Progress callback: the decoded text of the chunk just read (only that chunk)
// and the run's stop flag, which the callback sets to true to stop the run.
using TOnDosProgress = std::function<void(const QString &buffer, bool &stopProgress)>;

// What one run produced and how it ended.
struct ToolRun
{
    QStringList lines;    // the whole output (standard output and error as one stream)
    bool started = false; // false: the tool could not be started or the working folder is missing
    bool stopped = false; // the run was stopped by its callback or by Stop()
    bool crashed = false; // ended by a signal it was not sent by us
    int signal = 0;       // that signal's number when crashed, else 0
    int exitCode = -1;

    bool succeeded() const { return started && !stopped && !crashed && exitCode == 0; }
};

// Runs one tool (or a two-stage pipe) and waits for it while the application
// keeps handling its events, so windows stay responsive and handlers - even
// another run - can run nested inside. Output is captured, handed chunk by
// chunk to the callback and returned as lines.
class ToolRunner : public QObject
{
    Q_OBJECT
public:
    // How long a stopped tool may take to end by itself before it is killed.
    static constexpr int stopGraceMs = 3000;

    explicit ToolRunner(QObject *parent = nullptr);
    ~ToolRunner() override;

    ToolRun Run(const ToolCommand &command, const QString &workDir, const TOnDosProgress &onProgress = {});

    // Ends the running tool's process tree: a graceful signal first, then a hard
    // end after the grace period. Run() returns once every process is gone.
    void Stop();
    bool IsRunning() const;

    // Stops every run of every runner, nested ones too, as Stop() does: a
    // stop request (an interrupt, the program closing) ends a probe at once
    // instead of after it.
    static void StopAll();
    // The program is ending: StopAll(), and every later run returns at once,
    // stopped, without starting its tool.
    static void EndAll();

signals:
    void Started();
    void Finished();

private:
    struct Active;
    static void StopRun(Active *run);
    // Every run in progress, innermost last; each lives on the stack of a
    // Run() call on the user-interface thread.
    static QList<Active *> &ActiveRuns();
    Active *m_active = nullptr;
};

// One run with a runner of its own: the program's one entry point for tools.
ToolRun GetDosOutput(const ToolCommand &command, const QString &workDir,
                     const TOnDosProgress &onProgress = {});
