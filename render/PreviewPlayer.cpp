#include "render/PreviewPlayer.h"

#include "render/FailureDetails.h"
#include "tools/ToolProcess.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// The encoder's write error after the player went away is the player's doing.
bool lostItsReader(const QStringList &lines)
{
    return lines.join(u'\n').contains(QLatin1String("Broken pipe"));
}

} // namespace

PreviewPlayer::PreviewPlayer(QObject *parent) : QObject(parent) {}

// The closed pair and a preview still playing end with their processes.
PreviewPlayer::~PreviewPlayer() = default;

void PreviewPlayer::Start(const ToolCommand &command, const QString &workDir,
                          std::shared_ptr<const void> keepUntilEnd)
{
    Close();
    m_keepUntilEnd = std::move(keepUntilEnd);
    m_reported = false;
    for (Stage *stage : {&m_encoder, &m_player}) {
        stage->process = std::make_unique<ToolProcess>();
        // Only the end of the console output is kept, however long it plays.
        stage->process->SetKeepLines(false);
    }
    m_encoder.program = command.program;
    m_player.program = command.pipeProgram;
    m_player.process->DiscardStandardOutput();
    m_encoder.process->PipeInto(*m_player.process);
    Watch(m_encoder, m_player);
    Watch(m_player, m_encoder);
    m_player.process->Start(command.pipeProgram, command.pipeArguments, workDir);
    m_encoder.process->Start(command.program, command.arguments, workDir);
}

// Both programs' console output is read as it comes (so no pipe fills up) and
// only its end is kept.
void PreviewPlayer::Watch(Stage &stage, Stage &other)
{
    ToolProcess *process = stage.process.get();
    connect(process, &ToolProcess::BytesRead, this,
            [&stage](const QByteArray &bytes) { stage.tail.append(bytes); });
    connect(process, &ToolProcess::Finished, this,
            [this, &stage, &other](const ToolRun &run) { StageEnded(stage, run, other); });
}

// Which program to blame: a program that could not start, at once (the
// other is ended, it has nothing to work with). A player that ended well
// means the preview is over (closed by the user or played to its end) and
// the encoder's complaint about its lost reader does not count. An encoder
// that fails on its own is told at once, while the player may still show
// what it had received.
void PreviewPlayer::StageEnded(Stage &stage, const ToolRun &run, Stage &other)
{
    stage.ended = true;
    stage.failed = !run.succeeded();
    stage.signal = run.crashed ? run.crashSignal : 0;
    if (m_encoder.ended && m_player.ended)
        m_keepUntilEnd.reset();
    if (m_reported)
        return;
    if (!run.started) {
        if (other.process)
            other.process->Kill();
        m_reported = true;
        emit Failed({QFileInfo(stage.program).fileName(), false, {stage.process->ErrorText()}, {}, 0});
        return;
    }
    if (m_player.ended && !m_player.failed) {
        m_reported = true;
        return;
    }
    const QStringList encoderLines = m_encoder.tail.lastLines(failureLineCount);
    if (&stage == &m_encoder && m_encoder.failed && !lostItsReader(encoderLines)) {
        Report(m_encoder);
        return;
    }
    if (!m_encoder.ended || !m_player.ended)
        return;
    if (m_player.failed)
        Report(m_player);
    else if (m_encoder.failed)
        Report(m_encoder);
}

void PreviewPlayer::Report(const Stage &stage)
{
    m_reported = true;
    const QStringList output = stage.tail.lastLines(outputLineCount);
    // The reasons table speaks of ffmpeg reading the source: only the
    // encoder's output and end are looked up in it.
    const bool encoder = &stage == &m_encoder;
    emit Failed({QFileInfo(stage.program).fileName(), true, FailureDetails(output, failureLineCount),
                 encoder ? output : QStringList(), encoder ? stage.signal : 0});
}

bool PreviewPlayer::IsPlaying() const
{
    return (m_encoder.process && m_encoder.process->IsRunning()) ||
           (m_player.process && m_player.process->IsRunning());
}

void PreviewPlayer::Close()
{
    // Ended on request: nothing to report. Both are asked at once; the
    // encoder's end alone would leave the player showing its last picture.
    for (Stage *stage : {&m_encoder, &m_player}) {
        if (stage->process) {
            stage->process->disconnect(this);
            LetEnd(std::move(stage->process));
        }
        stage->tail.clear();
        stage->ended = stage->failed = false;
        stage->signal = 0;
    }
    m_keepUntilEnd.reset();
}

void PreviewPlayer::LetEnd(std::unique_ptr<ToolProcess> process)
{
    if (!process->IsRunning())
        return;
    ToolProcess *ending = process.get();
    connect(ending, &ToolProcess::Finished, this, [this, ending] {
        const auto found = std::find_if(m_closing.begin(), m_closing.end(),
                                        [ending](const auto &held) { return held.get() == ending; });
        if (found == m_closing.end())
            return;
        // Finished comes from inside the object: it goes once that returns.
        found->release()->deleteLater();
        m_closing.erase(found);
    });
    ending->Stop();
    m_closing.push_back(std::move(process));
}

qint64 PreviewPlayer::EncoderPid() const
{
    return m_encoder.process ? m_encoder.process->ProcessId() : 0;
}

qint64 PreviewPlayer::PlayerPid() const
{
    return m_player.process ? m_player.process->ProcessId() : 0;
}
