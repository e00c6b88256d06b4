#include "tests/support/CliProcess.h"

#include <gtest/gtest.h>

TEST(Cli, VersionAndHelp)
{
    const CliResult version = RunCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("Kalvesta ")) << version.out.toStdString();

    const CliResult help = RunCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("usage: kalvesta-cli")) << help.out.toStdString();
}

TEST(Cli, UnknownCommandOrNothingIsAUsageError)
{
    for (const QStringList &arguments : {QStringList{}, QStringList{"frobnicate"}}) {
        const CliResult result = RunCli(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.err.contains("usage: kalvesta-cli"));
    }
}
