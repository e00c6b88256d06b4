#include "PreviewPlayer.h"

#include "ProcessGroup.h"

namespace {

bool running(const std::unique_ptr<QProcess> &process)
{
    return process && process->state() != QProcess::NotRunning;
}

void endProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    ProcessGroup::Signal(process, true);
    if (process.waitForFinished(PreviewPlayer::closeGraceMs))
        return;
    ProcessGroup::Signal(process, false);
    process.waitForFinished(-1);
}

std::unique_ptr<QProcess> makeProcess(const QString &program, const QStringList &arguments,
                                      const QString &workDir)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setWorkingDirectory(workDir);
    // Nobody reads the preview's console output; it must not fill a pipe.
    process->setStandardErrorFile(QProcess::nullDevice());
    ProcessGroup::PlaceInOwnGroup(*process);
    return process;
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
    m_player = makeProcess(command.pipeProgram, command.pipeArguments, workDir);
    m_player->setStandardOutputFile(QProcess::nullDevice());
    m_encoder = makeProcess(command.program, command.arguments, workDir);
    m_encoder->setStandardInputFile(QProcess::nullDevice());
    m_encoder->setStandardOutputProcess(m_player.get());
    connect(m_player.get(), &QProcess::finished, this, &PreviewPlayer::LetGoWhenEnded);
    connect(m_encoder.get(), &QProcess::finished, this, &PreviewPlayer::LetGoWhenEnded);
    m_player->start();
    m_encoder->start();
    if (m_player->waitForStarted() && m_encoder->waitForStarted())
        return true;
    Close();
    return false;
}

bool PreviewPlayer::IsPlaying() const
{
    return running(m_encoder) || running(m_player);
}

void PreviewPlayer::Close()
{
    // The encoder first: the player then sees its stream end.
    if (m_encoder)
        endProcess(*m_encoder);
    if (m_player)
        endProcess(*m_player);
    m_encoder.reset();
    m_player.reset();
    m_keepUntilEnd.reset();
}

void PreviewPlayer::LetGoWhenEnded()
{
    if (!IsPlaying())
        m_keepUntilEnd.reset();
}

qint64 PreviewPlayer::EncoderPid() const
{
    return running(m_encoder) ? m_encoder->processId() : 0;
}

qint64 PreviewPlayer::PlayerPid() const
{
    return running(m_player) ? m_player->processId() : 0;
}
