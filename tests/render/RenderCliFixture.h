/*
 * Gives each command-line render test its own work area, an output folder made beforehand,
 * generated clips and a one-call render.
 */
#pragma once

#include "tests/support/CliProcess.h"
#include "tests/support/TestMedia.h"
#include "tests/support/TestWorkspace.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

// kalvesta-cli render in a private work area with the tools deployed.
class RenderCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        outputFolder = tw.path("out");
        QDir().mkpath(outputFolder);
    }

    QString clip(const QString &name, double seconds, bool withAudio = true)
    {
        // name may hold subfolders, as in "b/clip.mov".
        const QString path = tw.path("in/" + name);
        QDir().mkpath(QFileInfo(path).path());
        TestMedia::MakeClip(path, seconds, withAudio, "160x120");
        return path;
    }

    CliResult render(const QStringList &files, const QStringList &options = {})
    {
        QStringList arguments{"render",          "--output", outputFolder,   "--set",
                              "cbRenderScale=6", "--set",    "cbBitrate=500"};
        // A test's own options come after these, so cbBitrate=100 from a test stands later on the
        // line than the 500 here.
        return RunCli(arguments + options + files);
    }

    TestWorkspace tw;
    QString outputFolder;
};
