#include "RenderBatch.h"

#include "RenderProgress.h"

#include <QDir>

RenderBatch::RenderBatch(const Workspace &workspace, const QList<VideoEntry> &entries,
                         const RenderSettings &settings, const QString &outputFolder)
    : m_pictures(std::make_shared<const OverlayCopies>(settings, workspace.folders))
{
    // "out/" and "out" name the same folder; the shorter text reads better in
    // the log and the report.
    const QString folder = outputFolder.isEmpty() ? outputFolder : QDir::cleanPath(outputFolder);
    m_target = RenderTarget{folder, settings.cbExtension, settings.edTimeStart, settings.edTimeEnd,
                            settings.tbVideoSpeed};
    OutputNames names;
    for (const VideoEntry &entry : entries)
        names.Protect(entry.Caption);
    for (const VideoEntry &entry : entries) {
        const RenderCommand command =
            ComposeRenderCommand(entry, false, settings, workspace.folders, m_pictures->Paths());
        m_jobs.append(RenderJob{entry.Caption, command.arguments,
                                names.Claim(folder, entry.Caption, settings.cbExtension),
                                TimeTextSeconds(entry.durationText)});
    }
}

PreviewBatch MakePreviewBatch(const Workspace &workspace, const VideoEntry &entry, const RenderSettings &settings)
{
    PreviewBatch batch;
    batch.pictures = std::make_shared<const OverlayCopies>(settings, workspace.folders);
    batch.command = ComposeRenderCommand(entry, true, settings, workspace.folders, batch.pictures->Paths());
    return batch;
}
