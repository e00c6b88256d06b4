#pragma once

#include "ToolCommand.h"

#include <QObject>
#include <QProcess>
#include <memory>

// The preview's two processes: ffmpeg writing an AVI stream into the player.
// The program keeps them, so closing a preview ends exactly these two and
// nothing else with the same window title.
class PreviewPlayer : public QObject
{
    Q_OBJECT
public:
    // How long the processes may take to end by themselves once asked.
    static constexpr int closeGraceMs = 3000;

    explicit PreviewPlayer(QObject *parent = nullptr);
    ~PreviewPlayer() override;

    // Starts a piped command (a running preview is closed first). False when
    // either program could not be started; nothing is left running then.
    // keepUntilEnd (the preview's picture copies) is held until both
    // processes have ended or the preview is closed.
    bool Start(const ToolCommand &command, const QString &workDir,
               std::shared_ptr<const void> keepUntilEnd = {});
    // True while the encoder or the player still runs.
    bool IsPlaying() const;
    // Ends the encoder and the player and waits until both are gone.
    void Close();

    qint64 EncoderPid() const;
    qint64 PlayerPid() const;

private:
    void LetGoWhenEnded();

    std::shared_ptr<const void> m_keepUntilEnd;
    std::unique_ptr<QProcess> m_encoder;
    std::unique_ptr<QProcess> m_player;
};
