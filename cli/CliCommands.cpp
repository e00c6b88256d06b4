/*
 * Ties the name of each sub-command to its help line and to the function that runs it. The
 * functions are declared here by hand rather than through headers, so each signature must match
 * its definition and the type of the run pointer in CliCommand. A new sub-command needs both a
 * declaration and a row, and the place of the row sets its place in the help.
 */
#include "cli/CliCommand.h"

// Each sub-command lives in a file of its own; this table lists them.

int RunProbeCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);
int RunCommandCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);
int RunRenderCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);
int RunSettingsCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);

const QList<CliCommand> &CliCommands()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const QList<CliCommand> commands = {
        {"probe", "probe FILE...   duration, type, size, resolution and audio of each file, tab-separated",
         RunProbeCommand},
        {"command",
         "command [--preview] [--output DIR] [--keep-pictures] [--settings FILE] [--set NAME=VALUE]... FILE  "
         " "
         "the ffmpeg command for FILE, quoted for a POSIX shell",
         RunCommandCommand},
        {"render",
         "render --output DIR [--jobs N|auto] [--existing overwrite|rename|skip] [--shard K/N] "
         "[--print-commands] [--dry-run] [--yes] "
         "[--settings FILE] [--set NAME=VALUE]... FILE...   renders every FILE (or the K-th of N shares of "
         "them) into DIR; --dry-run lists each output's name, length and estimated size and renders nothing",
         RunRenderCommand},
        {"settings",
         "settings   every setting --set, --settings files and presets take: name, alias, kind, range or "
         "items, default (tab-separated)",
         RunSettingsCommand},
    };
    return commands;
}
