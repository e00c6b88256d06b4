#pragma once

#include <QString>

// Replaces the extension of the file name (from its last dot on), or appends
// one when the name has none; the folder part is never changed.
QString ChangeFileExt(const QString &AFileName, const QString &AExtension);

// The files the updater works with beside the installed program.
struct UpdateFiles
{
    QString program;       // the installed program, replaced in place
    QString newFile;       // the download
    QString backup;        // the program as it was before the swap
    QString partialBackup; // the backup while it is being written
};

UpdateFiles UpdateFilesFor(const QString &AFileName);

// Marks a partial file (the download, the backup being written) as its
// creator's for as long as the creator keeps a descriptor of it open: a
// shared lock on the file itself, which the system drops when the creator
// ends, however it ends. False when the file system takes no such lock.
bool ClaimPartialFile(int AHandle);

// Removes the download and the partial backup a killed updater left: only
// what no live updater claims (even one let in beside this one by a lock file
// deleted meanwhile), and only while the name still names what was found (a
// link is removed itself, never what it points to). Only the updater that
// holds the lock may call this.
void RemoveLeftovers(const UpdateFiles &AFiles);
