#include "updater/UpdateRun.h"

UpdateRun::UpdateRun(const QString &AProgram, QObject *parent)
    : QObject(parent), m_files(UpdateFilesFor(AProgram))
{
    connect(&m_downloader, &UpdateDownloader::Finished, this, &UpdateRun::DownloadFinished);
    connect(&m_killer, &ProcessKiller::Finished, this, [this] { Advance(Stage::Swapping); });
}

bool UpdateRun::IsFinal() const
{
    return m_stage == Stage::Done || m_stage == Stage::Cancelled || m_stage == Stage::Failed;
}

bool UpdateRun::IsCancellable() const
{
    return m_stage == Stage::Offered || m_stage == Stage::Downloading;
}

void UpdateRun::Start(const QUrl &ALink)
{
    if (m_stage != Stage::Offered)
        return;
    if (const std::optional<InstallResult> refused = m_installer.Begin(m_files))
        return End(Stage::Failed, *refused);
    SetStage(Stage::Downloading);
    m_downloader.Start(ALink, m_files.newFile);
}

// While the download runs it is stopped; once its last byte is in but the
// install has not begun, the request is noted and the download deleted when
// the run would go on.
bool UpdateRun::Cancel()
{
    if (IsFinal())
        return m_stage == Stage::Cancelled;
    if (m_stage == Stage::Offered) {
        End(Stage::Cancelled, {InstallResult::Outcome::Cancelled, {}});
        return true;
    }
    if (m_stage != Stage::Downloading)
        return false;
    m_cancelRequested = true;
    m_downloader.Cancel();
    return true;
}

void UpdateRun::Resume()
{
    if (!m_held)
        return;
    const Stage next = *m_held;
    m_held.reset();
    m_holdBefore.reset();
    Advance(next);
}

void UpdateRun::DownloadFinished()
{
    UpdateDownloader::Result download = m_downloader.TakeResult();
    m_cancelRequested = m_cancelRequested || download.status == UpdateDownloader::Status::Cancelled;
    if (download.status == UpdateDownloader::Status::Failed && !m_cancelRequested)
        return End(Stage::Failed, DownloadFailed(download.errorText));
    m_installer.TakeDownload(std::move(download.file));
    Advance(Stage::Verifying);
}

// The next stage is entered from the event loop, never from inside the step
// that ends the one before.
void UpdateRun::Advance(Stage next)
{
    QMetaObject::invokeMethod(
        this, [this, next] { Enter(next); }, Qt::QueuedConnection);
}

void UpdateRun::Enter(Stage next)
{
    if (IsFinal())
        return;
    if (m_holdBefore == next) {
        m_held = next;
        return;
    }
    // The last moment a cancel counts: nothing but the download was made.
    if (next == Stage::Verifying && m_cancelRequested) {
        m_installer.Discard();
        return End(Stage::Cancelled, {InstallResult::Outcome::Cancelled, {}});
    }
    SetStage(next);
    Run(next);
}

void UpdateRun::SetStage(Stage stage)
{
    m_stage = stage;
    emit StageChanged(stage);
}

void UpdateRun::Run(Stage stage)
{
    switch (stage) {
    case Stage::Verifying:
        return GoOnUnless(m_installer.Verify(), Stage::BackingUp);
    case Stage::BackingUp:
        return GoOnUnless(m_installer.BackUp(), Stage::ClosingCopies);
    case Stage::ClosingCopies:
        if (const std::optional<InstallResult> moved = m_installer.CheckProgram())
            return End(Stage::Failed, *moved);
        // From here on the running copies go; the rename is all that is left.
        return m_killer.Start(m_installer.Program());
    case Stage::Swapping:
        return GoOnUnless(m_installer.SwapIn(), Stage::Starting);
    case Stage::Starting: {
        const InstallResult started = m_installer.StartProgram();
        return End(started.outcome == InstallResult::Outcome::Installed ? Stage::Done : Stage::Failed,
                   started);
    }
    default:
        return;
    }
}

void UpdateRun::GoOnUnless(const std::optional<InstallResult> &failure, Stage next)
{
    if (failure)
        return End(Stage::Failed, *failure);
    Advance(next);
}

// The final stage is taken at once, so no request can act on the run after
// it; it is told from the event loop.
void UpdateRun::End(Stage final, const InstallResult &result)
{
    m_installer.End();
    m_result = result;
    SetStage(final);
    QMetaObject::invokeMethod(
        this, [this] { emit Ended(m_result); }, Qt::QueuedConnection);
}
