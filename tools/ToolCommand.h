#pragma once

#include <QString>
#include <QStringList>

// One tool run as argument vectors, never a shell line: a file name or a typed
// text can only ever be one argument. An optional second stage receives the
// first program's standard output on its standard input (ffmpeg into ffplay).
struct ToolCommand
{
    QString program;
    QStringList arguments;
    QString pipeProgram;
    QStringList pipeArguments;

    bool hasPipe() const { return !pipeProgram.isEmpty(); }
    // A readable rendering for the user ("prog arg 'arg with blank' | player …").
    QString displayText() const;
};

// Quotes an argument for display only when it needs it.
QString DisplayArgument(const QString &argument);
