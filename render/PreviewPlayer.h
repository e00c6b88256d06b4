#pragma once

#include "tools/OutputTail.h"
#include "tools/ToolCommand.h"

#include <QObject>
#include <memory>
#include <vector>

class ToolProcess;
struct ToolRun;

// How a preview went wrong: which program, and the end of what it printed
// (or why it could not be started).
struct PreviewFailure
{
    QString program; // the program's file name, e.g. "ffmpeg"
    bool started = true;
    QStringList lastLines; // the end of its output without the banner, or why it did not start
    QStringList output;    // the encoder's output as far as it was kept, for the reasons table
    int signal = 0;        // the signal that ended the encoder when it crashed, else 0
};

// The preview's two processes: ffmpeg writing an AVI stream into the player.
// The program keeps them, so closing a preview ends exactly these two and
// nothing else with the same window title. Nothing here waits: closing asks
// both to end and returns, and the player keeps the closed pair until they
// are gone - or ends them hard when it is destroyed itself, so none
// outlives the program.
class PreviewPlayer : public QObject
{
    Q_OBJECT
public:
    static constexpr int failureLineCount = 5;
    // The lines of a failed program's output that are looked through for its reason.
    static constexpr int outputLineCount = 60;

    explicit PreviewPlayer(QObject *parent = nullptr);
    ~PreviewPlayer() override;

    // Starts a piped command (a running preview is closed first) and returns
    // at once. When either program cannot be started, the other is ended and
    // Failed is sent from the event loop. keepUntilEnd (the preview's picture
    // copies) is held until both processes have ended or the preview is closed.
    void Start(const ToolCommand &command, const QString &workDir,
               std::shared_ptr<const void> keepUntilEnd = {});
    // True while the encoder or the player of the current preview still runs.
    bool IsPlaying() const;
    // Asks the encoder and the player to end (ended hard after the grace) and
    // returns at once. A preview closed this way is not a failure.
    void Close();
    // Closed previews whose processes have not ended yet.
    int ClosingCount() const { return int(m_closing.size()); }

    qint64 EncoderPid() const;
    qint64 PlayerPid() const;

signals:
    // Once per preview, as soon as it is clear which program ended it with an
    // error.
    void Failed(const PreviewFailure &failure);

private:
    struct Stage
    {
        std::unique_ptr<ToolProcess> process;
        QString program;
        OutputTail tail;
        bool ended = false;
        bool failed = false;
        int signal = 0;
    };
    void Watch(Stage &stage, Stage &other);
    void StageEnded(Stage &stage, const ToolRun &run, Stage &other);
    void Report(const Stage &stage);
    void LetEnd(std::unique_ptr<ToolProcess> process);

    std::shared_ptr<const void> m_keepUntilEnd;
    Stage m_encoder;
    Stage m_player;
    bool m_reported = false;
    std::vector<std::unique_ptr<ToolProcess>> m_closing;
};
