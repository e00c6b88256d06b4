#include "render/PreviewPlayer.h"

#include "tools/ProcessGroup.h"

#include <QFileInfo>

namespace {

bool running(const std::unique_ptr<QProcess> &process)
{
    return process && process->state() != QProcess::NotRunning;
}

std::unique_ptr<QProcess> makeProcess(const QString &program, const QStringList &arguments,
                                      const QString &workDir)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setWorkingDirectory(workDir);
    ProcessGroup::PlaceInOwnGroup(*process);
    return process;
}

// The encoder's write error after the player went away is the player's doing.
bool lostItsReader(const QStringList &lines)
{
    return lines.join(u'\n').contains(QLatin1String("Broken pipe"));
}

} // namespace

PreviewPlayer::PreviewPlayer(QObject *parent) : QObject(parent) {}

PreviewPlayer::~PreviewPlayer()
{
    Close();
}

bool PreviewPlayer::Start(const ToolCommand &command, const QString &workDir,
                          std::shared_ptr<const void> keepUntilEnd)
{
    Close();
    m_keepUntilEnd = std::move(keepUntilEnd);
    m_reported = false;
    m_player.process = makeProcess(command.pipeProgram, command.pipeArguments, workDir);
    m_player.process->setStandardOutputFile(QProcess::nullDevice());
    m_encoder.process = makeProcess(command.program, command.arguments, workDir);
    m_encoder.process->setStandardInputFile(QProcess::nullDevice());
    m_encoder.process->setStandardOutputProcess(m_player.process.get());
    Watch(m_encoder);
    Watch(m_player);
    m_player.process->start();
    m_encoder.process->start();
    if (m_player.process->waitForStarted() && m_encoder.process->waitForStarted())
        return true;
    Stage &broken = m_player.process->state() == QProcess::Running ? m_encoder : m_player;
    PreviewFailure failure{
        QFileInfo(broken.process->program()).fileName(), false, {broken.process->errorString()}};
    Close();
    emit Failed(failure);
    return false;
}

// Both programs' console output is read as it comes (so no pipe fills up) and
// only its end is kept.
void PreviewPlayer::Watch(Stage &stage)
{
    QProcess *process = stage.process.get();
    connect(process, &QProcess::readyReadStandardError, this,
            [&stage, process] { stage.tail.append(process->readAllStandardError()); });
    connect(process, &QProcess::finished, this,
            [this, &stage, process](int exitCode, QProcess::ExitStatus status) {
                stage.tail.append(process->readAllStandardError());
                stage.ended = true;
                stage.failed = status != QProcess::NormalExit || exitCode != 0;
                if (m_encoder.ended && m_player.ended)
                    m_keepUntilEnd.reset();
                StageEnded(stage);
            });
}

// Which program to blame: a player that ended well means the preview is over
// (closed by the user or played to its end) and the encoder's complaint about
// its lost reader does not count. An encoder that fails on its own is told at
// once, while the player may still show what it had received.
void PreviewPlayer::StageEnded(Stage &stage)
{
    if (m_reported)
        return;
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
    emit Failed(
        {QFileInfo(stage.process->program()).fileName(), true, stage.tail.lastLines(failureLineCount)});
}

bool PreviewPlayer::IsPlaying() const
{
    return running(m_encoder.process) || running(m_player.process);
}

void PreviewPlayer::Close()
{
    // Ended on request: nothing to report.
    for (Stage *stage : {&m_encoder, &m_player}) {
        if (stage->process)
            stage->process->disconnect(this);
    }
    // The encoder first: the player then sees its stream end.
    if (m_encoder.process)
        ProcessGroup::Stop(*m_encoder.process, closeGraceMs);
    if (m_player.process)
        ProcessGroup::Stop(*m_player.process, closeGraceMs);
    for (Stage *stage : {&m_encoder, &m_player}) {
        stage->process.reset();
        stage->tail.clear();
        stage->ended = stage->failed = false;
    }
    m_keepUntilEnd.reset();
}

qint64 PreviewPlayer::EncoderPid() const
{
    return running(m_encoder.process) ? m_encoder.process->processId() : 0;
}

qint64 PreviewPlayer::PlayerPid() const
{
    return running(m_player.process) ? m_player.process->processId() : 0;
}
