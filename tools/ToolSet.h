#pragma once

#include <QString>
#include <QStringList>
#include <optional>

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

    QStringList Names() const { return {FFMpeg, FFProbe, FFPlay}; }

    enum class Check { Matches, Differs, NotATool, Unreadable };
    // Compares BinDir + fileName with the expected digest of the tool that name
    // belongs to (ffmpeg, then ffplay, then ffprobe; letter case counts). A
    // file that is missing or cannot be read is Unreadable; nothing is thrown.
    Check CheckTool(const QString &binDir, const QString &fileName) const noexcept;
};

// The MD5 of a whole file as 32 upper-case hexadecimal digits. Throws
// KalvestaError when the file cannot be read.
QString FileMd5(const QString &path);
// The same, empty when the file cannot be read; errorText gets the reason.
std::optional<QString> TryFileMd5(const QString &path, QString *errorText = nullptr);

// The message shown when a tool is not the expected build.
inline constexpr char16_t kToolMismatchText[] = u"FFMpeg dosya versiyonları uyumsuz!";

// What the user is told when a tool failed its check: which tool, which file,
// where the tools were looked for and what to do. Starts with the mismatch
// text above for a differing build.
QString ToolProblemText(ToolSet::Check check, const QString &toolPath, const QStringList &searchedFolders);
