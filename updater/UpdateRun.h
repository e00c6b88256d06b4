#pragma once

#include "updater/ProcessKiller.h"
#include "updater/UpdateDownloader.h"
#include "updater/UpdateFiles.h"
#include "updater/UpdateInstaller.h"

#include <QObject>
#include <QUrl>
#include <optional>

// One update, from "İndir" to its end, as one state machine: it is always in
// exactly one stage, and every request (the download's end, a cancel, the
// running copies gone) is judged by that stage alone. Every stage after the
// download is entered from the event loop, so the window stays live between
// any two of them.
//
// Before the install begins (offered, downloading, and the moment between
// the download's last byte and the verification) a cancel is real: the
// download is stopped or deleted, nothing else was touched, and the run
// ends Cancelled. From the verification on the install runs to its end and a
// cancel is refused. A final stage (Done, Cancelled, Failed) is told once by
// Ended, with the report for the user.
class UpdateRun : public QObject
{
    Q_OBJECT
public:
    enum class Stage {
        Offered,
        Downloading,
        Verifying,
        BackingUp,
        ClosingCopies,
        Swapping,
        Starting,
        Done,
        Cancelled,
        Failed,
    };

    explicit UpdateRun(const QString &AProgram, QObject *parent = nullptr);

    UpdateDownloader &Downloader() { return m_downloader; }
    Stage GetStage() const { return m_stage; }
    bool IsFinal() const;
    // Whether a cancel would be honoured now.
    bool IsCancellable() const;
    // The outcome once the run is final.
    const InstallResult &Result() const { return m_result; }

    // "İndir": downloads ALink and installs it.
    void Start(const QUrl &ALink);
    // "İptal" or the close box: true when the run ends (or has ended)
    // Cancelled; false when the install has begun and goes on.
    bool Cancel();

    // For tests: the run stops before it enters AStage, a stage after the
    // download (the stage it is in stays as it was), until Resume().
    void HoldBefore(Stage AStage) { m_holdBefore = AStage; }
    bool IsHeld() const { return m_held.has_value(); }
    void Resume();

signals:
    void StageChanged(UpdateRun::Stage AStage);
    void Ended(const InstallResult &AResult);

private:
    void Advance(Stage next);
    void Enter(Stage next);
    void SetStage(Stage stage);
    void Run(Stage stage);
    void DownloadFinished();
    void GoOnUnless(const std::optional<InstallResult> &failure, Stage next);
    void End(Stage final, const InstallResult &result);

    UpdateFiles m_files;
    UpdateDownloader m_downloader;
    UpdateInstaller m_installer;
    ProcessKiller m_killer;
    Stage m_stage = Stage::Offered;
    bool m_cancelRequested = false;
    std::optional<Stage> m_holdBefore;
    std::optional<Stage> m_held;
    InstallResult m_result;
};
