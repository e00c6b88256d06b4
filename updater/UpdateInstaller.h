#pragma once

#include "updater/UpdateDownloader.h"
#include "updater/UpdateFiles.h"

// How "İndir" ended, and the report for the user (empty when there is none).
struct InstallResult
{
    enum class Outcome { Installed, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    QString message;
};

// Downloads the new build into the ".new" file and verifies it; only a
// genuine newer build by the same signer goes on. Everything the swap needs
// is made sure of before any running copy is ended: the new file and the
// ".old" backup are written and synced in the program's folder. Only then are
// the processes running the installed program's file ended, the program is
// replaced by the new file with one rename in its folder, and started.
// A failure before that point ends nothing and leaves the installed program
// and its running copies as they were (a failed, cancelled or rejected
// download is deleted); when the rename itself fails, the installed program
// is started again.
InstallResult InstallUpdate(const UpdateFiles &AFiles, const QUrl &ALink, UpdateDownloader &ADownloader);
