#pragma once

#include <QProcessEnvironment>
#include <QStringList>

// Runs the built kalvesta-cli (its path is compiled into every test program)
// and collects what it printed.
struct CliResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

CliResult RunCli(const QStringList &arguments,
                 const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                 int timeoutMs = 120000);

// The same, started in `folder` (for relative paths).
CliResult RunCliIn(const QString &folder, const QStringList &arguments,
                   const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

// A copy of kalvesta-cli in folder/bin/, with no tools installed beside it;
// empty when it could not be made.
QString CopyCliWithoutTools(const QString &folder);

// Runs another copy of the program, started in `folder`.
CliResult RunCliProgram(const QString &program, const QString &folder, const QStringList &arguments,
                        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
