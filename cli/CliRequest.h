#pragma once

#include "base/WorkFolders.h"
#include "encoding/ParallelJobs.h"
#include "encoding/RenderSettings.h"

#include <QStringList>

struct Workspace;

// What the sub-commands that build commands share: the options they accept,
// the settings they assemble and the checks made before any tool runs.
struct CliRequest
{
    bool preview = false;      // --preview
    bool keepPictures = false; // --keep-pictures
    QString outputFolder;      // --output DIR
    QString settingsFile;      // --settings FILE
    int jobs = kAutomaticJobs; // --jobs N (at least 1) or --jobs auto, the default
    QStringList assignments;   // --set NAME=VALUE, in the order given
    QString existing;          // --existing overwrite|rename|skip, as given
    QStringList files;

    QString shard;              // --shard K/N, as given (null when not given)
    bool printCommands = false; // --print-commands
    bool dryRun = false;        // --dry-run
    bool yes = false;           // --yes
};

// Reads the arguments, accepting only "--settings", "--set" and the flags
// named in allowedOptions ("--preview", "--output", "--keep-pictures",
// "--jobs", "--existing", "--shard", "--print-commands", "--dry-run", "--yes"). False for anything
// else, and for a job count that is neither "auto" nor a whole number of at
// least 1.
// "--" ends the options: every argument after it is a file.
bool ParseCliRequest(const QStringList &arguments, const QStringList &allowedOptions, CliRequest &request);

// The defaults, then the settings file when one is given, then each
// NAME=VALUE in order. Throws KalvestaError for a missing file or a bad line.
RenderSettings LoadCliSettings(const CliRequest &request, const WorkFolders &folders);

// "Dosya bulunamadı: FILE", as every command tells a file that is not there.
QString FileMissingText(const QString &file);

// Throws KalvestaError naming the first file that does not exist. A name
// that is there but no file to read (a folder, a FIFO, …) is not missing:
// each command tells it by its reason (SourceFileProblem).
void RequireFiles(const QStringList &files);

// Makes the work folders; throws KalvestaError ("Çalışma klasörü
// kullanılamıyor: …") when the work folder or its Temp/ cannot be made or
// written (the data folder lies below a file, say), before any tool runs
// there and fails for a reason it cannot name.
void RequireUsableWorkFolders(const WorkFolders &folders);

// Throws KalvestaError when the probe tool is not deployed in BinDir.
void RequireDeployedTools(const Workspace &ws);

// Tools run in the work folders, so every path handed to them must be whole.
QString WholePath(const QString &path);
