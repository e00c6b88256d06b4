#pragma once

#include "tools/OutputTail.h"
#include "tools/ToolCommand.h"

#include <QObject>
#include <QProcess>
#include <memory>

// How a preview went wrong: which program, and the end of what it printed
// (or why it could not be started).
struct PreviewFailure
{
    QString program; // the program's file name, e.g. "ffmpeg"
    bool started = true;
    QStringList lastLines;
};

// The preview's two processes: ffmpeg writing an AVI stream into the player.
// The program keeps them, so closing a preview ends exactly these two and
// nothing else with the same window title.
class PreviewPlayer : public QObject
{
    Q_OBJECT
public:
    // How long the processes may take to end by themselves once asked.
    static constexpr int closeGraceMs = 3000;
    static constexpr int failureLineCount = 5;

    explicit PreviewPlayer(QObject *parent = nullptr);
    ~PreviewPlayer() override;

    // Starts a piped command (a running preview is closed first). False when
    // either program could not be started; nothing is left running then and
    // Failed has been sent. keepUntilEnd (the preview's picture copies) is
    // held until both processes have ended or the preview is closed.
    bool Start(const ToolCommand &command, const QString &workDir,
               std::shared_ptr<const void> keepUntilEnd = {});
    // True while the encoder or the player still runs.
    bool IsPlaying() const;
    // Ends the encoder and the player and waits until both are gone. A preview
    // closed this way is not a failure.
    void Close();

    qint64 EncoderPid() const;
    qint64 PlayerPid() const;

signals:
    // Once per preview, as soon as it is clear which program ended it with an
    // error.
    void Failed(const PreviewFailure &failure);

private:
    struct Stage
    {
        std::unique_ptr<QProcess> process;
        OutputTail tail;
        bool ended = false;
        bool failed = false;
    };
    void Watch(Stage &stage);
    void StageEnded(Stage &stage);
    void Report(const Stage &stage);

    std::shared_ptr<const void> m_keepUntilEnd;
    Stage m_encoder;
    Stage m_player;
    bool m_reported = false;
};
