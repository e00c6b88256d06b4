#pragma once

#include "updater/UpdateDownloader.h"
#include "updater/UpdateFiles.h"

#include <optional>

// How "İndir" ended, and the report for the user (empty when there is none).
struct InstallResult
{
    enum class Outcome { Installed, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    QString message;
};

// Downloads the new build into the ".new" file and verifies it through the
// descriptor it was written by; only a genuine newer build by the same
// signer goes on, and only that very file (same device and inode) is ever
// put in the program's place. Everything the swap needs is made sure of
// before any running copy is ended: the new file and the ".old" backup are
// written and synced in the program's folder. Only then are the processes
// running the installed program's file ended (SIGTERM, then SIGKILL after the
// grace), the program is replaced by the new file with one rename in its
// folder, and started. A failure before that point ends nothing and leaves
// the installed program and its running copies as they were (a failed,
// cancelled or rejected download is deleted); when the swap itself fails, or
// anything but the verified file ends up in the program's place, the
// installed program is put back and started again.
InstallResult InstallUpdate(const UpdateFiles &AFiles, const QUrl &ALink, UpdateDownloader &ADownloader);

// The same in the two steps around a download that runs while the caller's
// event loop turns: what refuses the install before anything is downloaded
// (nothing when it may go on), and the install of the download's result.
std::optional<InstallResult> RefuseInstall(const UpdateFiles &AFiles);
InstallResult InstallDownloaded(const UpdateFiles &AFiles, const UpdateDownloader::Result &download);
