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

// Removes the download and the partial backup a killed updater may have left
// (a link is removed itself, never what it points to). Only the updater that
// holds the lock may call this.
void RemoveLeftovers(const UpdateFiles &AFiles);
