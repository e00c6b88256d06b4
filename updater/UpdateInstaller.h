#pragma once

#include "UpdateDownloader.h"
#include "UpdateFiles.h"

// How "İndir" ended, and the report for the user (empty when there is none).
struct InstallResult
{
    enum class Outcome { Installed, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    QString message;
};

// Downloads the new build into the ".new" file and verifies it; only a
// genuine newer build by the same signer goes on: the running copies of the
// program are ended, the program is copied to the ".old" backup and replaced
// by the new file with one rename in its folder, and the program is started.
// A failed, cancelled or rejected download is deleted and the installed
// program is left as it was; when the swap fails the installed program is
// started again.
InstallResult InstallUpdate(const UpdateFiles &AFiles, const QUrl &ALink, UpdateDownloader &ADownloader);
