#include "videolist/VideoFileName.h"

#include <gtest/gtest.h>

namespace {

TEST(VideoFileName, ExtensionTypeAndDropTest)
{
    const struct
    {
        const char *path;
        const char *extension;
        bool video;
    } cases[] = {
        {"/v/clip.mp4", ".mp4", true}, {"/v/A.MP4", ".MP4", true}, {"/v/b.Mkv", ".Mkv", true},
        {"/v/c.avi", ".avi", true},    {"/v/d.FLV", ".FLV", true}, {"/v/notes.txt", ".txt", false},
        {"/v/x.mp", ".mp", false},     {"/v/x.a", ".a", false},    {"/v/x.mp4.txt", ".txt", false},
        {"/v.mp4/noext", "", false},   {"/v/noext", "", false},    {"/v/x.mov", ".mov", false},
        {"/v/x.mp4 ", ".mp4 ", false}, {"/v/x.", ".", false},
    };
    for (const auto &c : cases) {
        const QString path = QString::fromLatin1(c.path);
        EXPECT_EQ(FileExtension(path), QString::fromLatin1(c.extension)) << c.path;
        EXPECT_EQ(TypeText(path), QString::fromLatin1(c.extension).mid(1)) << c.path;
        EXPECT_EQ(IsVideoFileName(path), c.video) << c.path;
    }
}

} // namespace
