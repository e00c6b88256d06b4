#pragma once

#include "updater/FileHandle.h"
#include "updater/UpdateFiles.h"

#include <QString>
#include <optional>

// How an update ended, and the report for the user (empty when there is none).
struct InstallResult
{
    enum class Outcome { Installed, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    QString message;
};

// The steps of installing a finished download (the ".new" file) over the
// program, each acting on what was checked, never on what a name leads to by
// then. The program is opened at the start, without following a link, and
// its identity (device and inode) recorded; the download arrives as the
// descriptor it was written by. Verification reads both through their
// descriptors; the backup is copied from the program's; the running copies
// to close are those running that identity; and before the backup, the
// close and the swap the program's name must still lead to it, or the
// install stops with the reason. Only a genuine newer build by the same
// signer goes on, and only that very file is ever put in the program's
// place. A failure before the running copies are closed leaves the program
// and its copies as they were (a rejected download is deleted); when the
// swap itself fails, or anything but the verified file ends up in the
// program's place, the installed program is put back and started again.
//
// Each step gives the reason when the install cannot go on (nothing when it
// may); the one who drives them decides when each runs.
class UpdateInstaller
{
public:
    // Records the program of AFiles; the reason when the update could not be
    // installed over it (its folder cannot be written, or it cannot be
    // opened as a file of its own).
    std::optional<InstallResult> Begin(const UpdateFiles &AFiles);
    // The download, written whole and handed over open.
    void TakeDownload(FileHandle ADownload);
    // Removes the download (a cancel after its last byte); nothing else was
    // touched yet.
    void Discard();

    std::optional<InstallResult> Verify();
    // Makes ready everything the swap needs, on disk: the new file with the
    // program's permissions and the ".old" backup.
    std::optional<InstallResult> BackUp();
    // Before the running copies are closed: the name still leads to the
    // program recorded (the download is deleted when it does not).
    std::optional<InstallResult> CheckProgram();
    const FileIdentity &Program() const { return m_programIdentity; }
    // After the running copies have ended: the verified file takes the
    // program's place.
    std::optional<InstallResult> SwapIn();
    InstallResult StartProgram();
    // Lets go of both files.
    void End();

private:
    bool ProgramStillThere() const;
    void RestartInstalled() const;
    InstallResult RestoreBackup() const;

    UpdateFiles m_files;
    FileHandle m_program;
    FileIdentity m_programIdentity;
    // Held open until the end: while it is, no other file can come to have
    // its identity, even when its name is taken away meanwhile.
    FileHandle m_download;
    FileIdentity m_downloadIdentity;
};

// The report of a download that failed for the reason given.
InstallResult DownloadFailed(const QString &AReason);
