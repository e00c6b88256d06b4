#pragma once

#include <QString>

// The three external tools: their file names inside BinDir and the MD5 digests
// of the builds the program was made with.
struct ToolSet
{
    QString FFMpeg;
    QString FFPlay;
    QString FFProbe;
    QString ffmpegDigest;
    QString ffplayDigest;
    QString ffprobeDigest;

    // The names and digests fixed by this build.
    static ToolSet Configured();

    // The render, preview and thumbnail commands need a usable ffmpeg name.
    bool ToolsAvailable() const;

    enum class Check { Matches, Differs, NotATool };
    // Compares BinDir + fileName with the expected digest of the tool that name
    // belongs to (ffmpeg, then ffplay, then ffprobe; letter case counts).
    // Throws KalvestaError when the file cannot be opened.
    Check CheckTool(const QString &binDir, const QString &fileName) const;
};

// The MD5 of a whole file as 32 upper-case hexadecimal digits. Throws
// KalvestaError when the file cannot be opened.
QString FileMd5(const QString &path);

// The message shown when a tool is not the expected build.
inline constexpr char16_t kToolMismatchText[] = u"FFMpeg dosya versiyonları uyumsuz!";
