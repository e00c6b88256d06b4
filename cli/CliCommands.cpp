#include "CliCommand.h"

// Each sub-command lives in a file of its own; this table lists them.

const QList<CliCommand> &CliCommands()
{
    static const QList<CliCommand> commands = {
    };
    return commands;
}
