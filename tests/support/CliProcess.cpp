#include "CliProcess.h"

#include <QProcess>

static CliResult run(const QString &folder, const QStringList &arguments, const QProcessEnvironment &environment,
                     int timeoutMs)
{
    QProcess cli;
    cli.setWorkingDirectory(folder);
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(KALVESTA_CLI_PATH), arguments);
    CliResult result;
    if (!cli.waitForFinished(timeoutMs)) {
        cli.kill();
        cli.waitForFinished();
        return result;
    }
    result.exitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    result.out = QString::fromUtf8(cli.readAllStandardOutput());
    result.err = QString::fromUtf8(cli.readAllStandardError());
    return result;
}

CliResult RunCli(const QStringList &arguments, const QProcessEnvironment &environment, int timeoutMs)
{
    return run(QString(), arguments, environment, timeoutMs);
}

CliResult RunCliIn(const QString &folder, const QStringList &arguments, const QProcessEnvironment &environment)
{
    return run(folder, arguments, environment, 120000);
}
