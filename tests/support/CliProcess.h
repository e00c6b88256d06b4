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

// Runs any program to its end, started in `folder` (empty: the current one),
// and collects what it printed; the exit code is -1 when it crashed or was
// still running after timeoutMs.
CliResult RunProgram(const QString &program, const QString &folder, const QStringList &arguments,
                     const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                     int timeoutMs = 120000);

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
