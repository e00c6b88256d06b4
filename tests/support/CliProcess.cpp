/*
 * Starts a program as a child process, waits for it within a time limit and gathers its exit code
 * and both output streams. The CLI variants all pass through RunProgram and differ in the program
 * path, working folder and time limit they hand over.
 */
#include "tests/support/CliProcess.h"

#include "tools/ProcessGroup.h"

#include <QProcess>

#include <QDir>
#include <QFile>

CliResult RunProgram(const QString &program, const QString &folder, const QStringList &arguments,
                     const QProcessEnvironment &environment, int timeoutMs)
{
    QProcess cli;
    cli.setWorkingDirectory(folder);
    cli.setProcessEnvironment(environment);
    // File names that are not UTF-8 reach the program as their bytes.
    ProcessGroup::PrepareStart(cli, false, program, arguments);
    cli.start(program, arguments);
    CliResult result;
    // This is also false when the program could not start, so that case too returns the default
    // result: -1 and empty texts.
    if (!cli.waitForFinished(timeoutMs)) {
        cli.kill();
        // The second wait lets the killed process end before the QProcess is destroyed.
        cli.waitForFinished();
        return result;
    }
    // After a crash exitCode() has no valid meaning, hence the check of the exit status first.
    result.exitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    result.out = QString::fromUtf8(cli.readAllStandardOutput());
    result.err = QString::fromUtf8(cli.readAllStandardError());
    return result;
}

CliResult RunCli(const QStringList &arguments, const QProcessEnvironment &environment, int timeoutMs)
{
    return RunProgram(QStringLiteral(KALVESTA_CLI_PATH), QString(), arguments, environment, timeoutMs);
}

CliResult RunCliIn(const QString &folder, const QStringList &arguments,
                   const QProcessEnvironment &environment)
{
    return RunProgram(QStringLiteral(KALVESTA_CLI_PATH), folder, arguments, environment, 120000);
}

QString CopyCliWithoutTools(const QString &folder)
{
    const QString program = folder + QStringLiteral("/bin/kalvesta-cli");
    QDir().mkpath(folder + QStringLiteral("/bin"));
    // QFile::copy does not overwrite, so an earlier copy has to go first.
    QFile::remove(program);
    if (!QFile::copy(QStringLiteral(KALVESTA_CLI_PATH), program))
        return {};
    return program;
}

CliResult RunCliProgram(const QString &program, const QString &folder, const QStringList &arguments,
                        const QProcessEnvironment &environment)
{
    return RunProgram(program, folder, arguments, environment, 120000);
}
