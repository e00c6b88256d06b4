#pragma once

#include "render/RenderJobRunner.h"

#include <QEventLoop>

// Runs the batch and returns when its last job has ended.
inline void RunUntilFinished(RenderJobRunner &runner)
{
    QEventLoop loop;
    QObject::connect(&runner, &RenderJobRunner::Finished, &loop, &QEventLoop::quit);
    runner.Run();
    if (runner.IsRunning())
        loop.exec();
}
