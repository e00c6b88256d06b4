/*
 * Checks how tool output that arrives in arbitrary chunks is turned into lines of text, and how a
 * value is looked up in such lines. The cases feed chunks through keep(), so that a line end or
 * character split between two chunks meets the state left by the first one.
 */
#include "tools/LineKeeper.h"
#include "tools/LineList.h"

#include <gtest/gtest.h>

namespace {

// One keeper takes all the chunks in order, and its lines include a last one that has no line end
// yet.
QStringList keep(std::initializer_list<QByteArray> chunks)
{
    LineKeeper keeper;
    for (const QByteArray &chunk : chunks)
        keeper.appendBytes(chunk);
    return keeper.lines();
}

struct ChunkCase
{
    const char *name;
    std::initializer_list<QByteArray> chunks;
    QStringList lines;
};

TEST(LineKeeper, SplitsOnlyAtRealLineEnds)
{
    // A CR ends a line at once, and an LF right after it belongs to the same end, even in the next
    // chunk. So "a\r" then "\r\n" gives "a" and one empty line, not two.
    const ChunkCase cases[] = {
        {"nothing", {}, {}},
        {"crlf in one chunk", {"a\r\nb"}, {"a", "b"}},
        {"line across chunks", {"ab", "c\r\n"}, {"abc"}},
        {"crlf across chunks", {"a\r", "\nb"}, {"a", "b"}},
        {"lone cr and lone lf", {"a\rb\nc"}, {"a", "b", "c"}},
        {"trailing end adds no line", {"a\n"}, {"a"}},
        {"blank line kept", {"a\n\nb"}, {"a", "", "b"}},
        {"cr cr lf", {"a\r", "\r\n"}, {"a", ""}},
        {"zero byte dropped alone", {QByteArray("a\0b\nc", 5)}, {"ab", "c"}},
        {"utf8 split inside a character", {"\xc3", "\xa7\xc4\xb1k\n"}, {QString::fromUtf8("çık")}},
        // A lead byte that no continuation follows must not swallow the line end.
        {"lone lead byte before a line end",
         {"title=caf\xc3", "\nwidth=640"},
         {"title=caf\uFFFD", "width=640"}},
        {"lone lead byte at the very end", {"ab\xc3"}, {"ab\uFFFD"}},
        {"character split in three with a zero byte",
         {"\xe2", QByteArray("\0\x82", 2), "\xac\n"},
         {"\u20AC"}},
    };
    for (const ChunkCase &c : cases)
        EXPECT_EQ(keep(c.chunks), c.lines) << c.name;
}

TEST(LineKeeper, LinesDoNotDependOnWhereChunksAreCut)
{
    // The length is passed because the text holds a zero byte, where a plain C string would stop.
    const QByteArray output("frame=1\r\ncaf\xc3\xa9 \xf0\x9f\x8e\xac\r\r\n\xc3\n\xe2\x82 x\xff\xc3\xa9\x80\r"
                            "\xf0\x90\x80\nz\0end\xe2",
                            43);
    const QStringList whole = keep({output});
    // Seven, counting the empty line between the CR and the CR LF and the unfinished "zend" with
    // its cut character.
    ASSERT_EQ(whole.size(), 7);
    // The two cuts may coincide or lie at either end, so empty chunks are covered too; 43 bytes
    // give 990 ways to cut.
    for (qsizetype first = 0; first <= output.size(); ++first)
        for (qsizetype second = first; second <= output.size(); ++second)
            ASSERT_EQ(keep({output.left(first), output.mid(first, second - first), output.mid(second)}),
                      whole)
                << first << " " << second;
}

TEST(LineKeeper, ReturnsEachChunksOwnText)
{
    LineKeeper keeper;
    // The return value is the chunk's own text with its line end, not the finished line; only the
    // zero byte is missing.
    EXPECT_EQ(keeper.appendBytes("time=00"), "time=00");
    EXPECT_EQ(keeper.appendBytes(":01\n"), ":01\n");
    EXPECT_EQ(keeper.appendBytes(QByteArray("x\0y", 3)), "xy");
}

TEST(LineList, ValueOfTakesFirstMatchIgnoringCase)
{
    // WIDTH=1920 wins over the exact spelling because it comes first, and only the first '='
    // splits, so path gives "a=b". An empty value and a missing key look the same to the caller.
    const QStringList lines = {"noise", "WIDTH=1920", "width=640", "path=a=b", "empty="};
    EXPECT_EQ(ValueOf(lines, "width"), "1920");
    EXPECT_EQ(ValueOf(lines, "path"), "a=b");
    EXPECT_EQ(ValueOf(lines, "empty"), "");
    EXPECT_EQ(ValueOf(lines, "missing"), "");
}

} // namespace
