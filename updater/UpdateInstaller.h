#pragma once

#include "updater/FileHandle.h"
#include "updater/ProcessKiller.h"
#include "updater/UpdateDownloader.h"
#include "updater/UpdateFiles.h"

#include <QObject>
#include <optional>

// How "İndir" ended, and the report for the user (empty when there is none).
struct InstallResult
{
    enum class Outcome { Installed, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    QString message;
};

// What refuses an install before anything is downloaded (nothing when it
// may go on).
std::optional<InstallResult> RefuseInstall(const UpdateFiles &AFiles);

// Installs a finished download (the ".new" file), verified through the
// descriptor it was written by; only a genuine newer build by the same signer
// goes on, and only that very file (same device and inode) is ever put in the
// program's place. Everything the swap needs is made sure of before any
// running copy is ended: the new file and the ".old" backup are written and
// synced in the program's folder. Only then are the processes running the
// installed program's file ended (SIGTERM, then SIGKILL after the grace), the
// program is replaced by the new file with one rename in its folder, and
// started. A failure before that point ends nothing and leaves the installed
// program and its running copies as they were (a failed, cancelled or
// rejected download is deleted); when the swap itself fails, or anything but
// the verified file ends up in the program's place, the installed program is
// put back and started again.
//
// Driven by signals like the download before it: the wait for the running
// copies to close runs on the event loop, and Finished tells the end.
class UpdateInstaller : public QObject
{
    Q_OBJECT
public:
    explicit UpdateInstaller(QObject *parent = nullptr);

    // Starts installing the download's result over AFiles.program. Finished
    // is sent once, from the event loop, whatever the outcome.
    void Start(const UpdateFiles &AFiles, UpdateDownloader::Result ADownload);
    // From Start() until Finished: once running copies are being ended, the
    // install must run to its end.
    bool IsRunning() const { return m_running; }

signals:
    void Finished(const InstallResult &AResult);

private:
    std::optional<InstallResult> Prepare(const FileHandle &download);
    void SwapIn();
    void Complete(const InstallResult &result);

    UpdateFiles m_files;
    FileHandle m_download;
    FileIdentity m_verified;
    ProcessKiller m_killer;
    bool m_running = false;
};
