#pragma once

#include "app/Workspace.h"
#include "encoding/RenderSettings.h"

#include <QStringList>

// What the sub-commands that build commands share: the options they accept,
// the settings they assemble and the checks made before any tool runs.
struct CliRequest
{
    bool preview = false;    // --preview
    QString outputFolder;    // --output DIR
    QString settingsFile;    // --settings FILE
    QStringList assignments; // --set NAME=VALUE, in the order given
    QString existing;        // --existing overwrite|rename|skip, as given
    QStringList files;
};

// Reads the arguments, accepting only "--settings", "--set" and the flags
// named in allowedOptions ("--preview", "--output", "--existing"). False for anything else.
// "--" ends the options: every argument after it is a file.
bool ParseCliRequest(const QStringList &arguments, const QStringList &allowedOptions, CliRequest &request);

// The defaults, then the settings file when one is given, then each
// NAME=VALUE in order. Throws KalvestaError for a missing file or a bad line.
RenderSettings LoadCliSettings(const CliRequest &request, const WorkFolders &folders);

// Throws KalvestaError naming the first file that does not exist.
void RequireFiles(const QStringList &files);

// Throws KalvestaError when the probe tool is not deployed in BinDir.
void RequireDeployedTools(const Workspace &ws);

// Tools run in the work folders, so every path handed to them must be whole.
QString WholePath(const QString &path);
