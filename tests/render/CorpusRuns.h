#pragma once

#include "tests/render/WindowRun.h"
#include "tests/support/CliProcess.h"
#include "videolist/MediaProbe.h"

#include <QDir>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

// A corpus of sources rendered at the defaults into a new folder below the
// work area, through `kalvesta-cli render` or through the render window;
// check(source, folder) then looks at each source's output.

template <typename Source, typename PathOf, typename Check>
void RenderCorpusThroughCli(const TestWorkspace &tw, const QList<Source> &sources, PathOf pathOf, Check check)
{
    const QString out = tw.path("cli");
    QDir().mkpath(out);
    QStringList arguments{"render", "--output", out};
    for (const Source &source : sources)
        arguments << pathOf(source);
    const CliResult result = RunCli(arguments, QProcessEnvironment::systemEnvironment(), 300000);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    for (const Source &source : sources)
        check(source, out);
}

template <typename Source, typename PathOf, typename Check>
void RenderCorpusInWindow(const TestWorkspace &tw, const QList<Source> &sources, PathOf pathOf, Check check)
{
    const QString out = tw.path("window");
    QDir().mkpath(out);
    QList<VideoEntry> entries;
    for (const Source &source : sources)
        entries << ProbeVideoFile(tw.workspace, pathOf(source));
    // The jobs run while the window's event loop turns.
    EXPECT_EQ(RenderInWindow(tw, entries, RenderSettings{}, out), sources.size());
    for (const Source &source : sources)
        check(source, out);
}
