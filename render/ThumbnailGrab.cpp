/*
 * Fetches one frame of a source through a temporary JPEG file. GrabThumbnailFrame picks the path
 * and hands the same one to the ffmpeg command and to TakeGrabbedPicture, which reads the file
 * into memory and deletes it.
 */
#include "render/ThumbnailGrab.h"

#include "base/Workspace.h"
#include "render/ThumbnailFiles.h"
#include "tools/ToolRunner.h"

#include <QFile>

ToolCommand ThumbnailGrabCommand(const Workspace &AWorkspace, const QString &AFileName, int APosition,
                                 const QString &ATempFile)
{
    // "-ss" stands before "-i", so ffmpeg seeks in the input instead of decoding everything up to
    // APosition.
    return ToolCommand{AWorkspace.ToolPath(AWorkspace.tools.FFMpeg),
                       {QStringLiteral("-y"), QStringLiteral("-ss"), QString::number(APosition),
                        QStringLiteral("-i"), AFileName, QStringLiteral("-f"), QStringLiteral("image2"),
                        QStringLiteral("-vframes"), QStringLiteral("1"), QStringLiteral("-preset"),
                        QStringLiteral("ultrafast"),
                        // The image writer would read "%d" in a source's name as a
                        // frame number pattern; -update 1 takes the name literally.
                        QStringLiteral("-update"), QStringLiteral("1"), ATempFile},
                       {},
                       {}};
}

QByteArray GrabThumbnailFrame(const Workspace &AWorkspace, const QString &AFileName, int APosition)
{
    const QString tempFile = ThumbnailTempFile(AWorkspace.folders.TempDir, AFileName, APosition);
    // The wait matters: reading sooner could find no file or half a picture.
    RunToolAndWait(ThumbnailGrabCommand(AWorkspace, AFileName, APosition, tempFile),
                   AWorkspace.folders.WorkDir);
    return TakeGrabbedPicture(tempFile);
}

QByteArray TakeGrabbedPicture(const QString &tempFile)
{
    QByteArray picture;
    QFile file(tempFile);
    if (file.open(QIODevice::ReadOnly))
        picture = file.readAll();
    // Closed before the removal, since Windows does not delete a file that is still open.
    file.close();
    QFile::remove(tempFile);
    return picture;
}
