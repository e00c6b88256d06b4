#pragma once

#include <QStringList>
#include <QTextStream>

// One sub-command of kalvesta-cli: its name, a line of help, and the function
// that runs it with the remaining arguments and returns the exit status.
struct CliCommand
{
    const char *name;
    const char *usage;
    int (*run)(const QStringList &arguments, QTextStream &out, QTextStream &err);
};

// The sub-commands, in the order the help lists them.
const QList<CliCommand> &CliCommands();
