#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// One render job: a source file and the ffmpeg arguments made for it (without
// program, "-y" and output file).
struct RenderJob
{
    QString sourcePath;
    QStringList arguments;
};

// The source's file name without folder and without its last extension
// ("clip.final.mov" gives "clip.final"; a name without a dot stays whole).
QString OutputBaseName(const QString &sourcePath);

// The output folder text as it stands, "/", the name, "." and the extension.
QString OutputFilePath(const QString &outputFolder, const QString &baseName, const QString &extension);

// Hands out the output paths of one run. A path that an earlier job of the
// same run already wrote gets " (2)", " (3)" … before its extension, so two
// sources with one base name do not overwrite each other's result. A file left
// by an earlier run is overwritten as usual.
class OutputNames
{
public:
    QString Claim(const QString &outputFolder, const QString &sourcePath, const QString &extension);

private:
    QSet<QString> m_claimed;
};
