#include "CliCommand.h"

// Each sub-command lives in a file of its own; this table lists them.

int RunProbeCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);

const QList<CliCommand> &CliCommands()
{
    static const QList<CliCommand> commands = {
        {"probe", "probe FILE...   duration, type, size, resolution and audio of each file, tab-separated", RunProbeCommand},
    };
    return commands;
}
