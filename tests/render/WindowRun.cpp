/*
 * Drives a render form by filling its batch and workspace, preparing it, clicking its start button
 * and waiting for the runner to stop.
 */
#include "tests/render/WindowRun.h"

#include "render/TVideoRenderForm.h"
#include "tests/render/RenderTestKit.h"

#include <QMainWindow>
#include <QPushButton>
#include <QTest>

int RenderInWindow(const TestWorkspace &tw, const QList<VideoEntry> &entries, const RenderSettings &settings,
                   const QString &outputFolder, int timeoutMs)
{
    QMainWindow mainWindow;
    TVideoRenderForm form(&mainWindow);
    form.Batch = RenderTestKit::BatchFor(tw, entries, settings, outputFolder);
    form.workspace = tw.workspace;
    form.checkFile = [](const QString &) { return true; };
    form.PrepareForm();
    form.btnStart->click();
    // Giving -1 on a timeout keeps 0 for a run that ended without a success.
    if (!QTest::qWaitFor([&] { return !form.runner()->IsRunning(); }, timeoutMs))
        return -1;
    return form.runner()->CountInState(RenderRow::State::Succeeded);
}
