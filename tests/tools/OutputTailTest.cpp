/*
 * Checks that the last meaningful lines of a tool's output can be had while only a bounded end of
 * it is kept. Short inputs test what counts as a line, and one very long input tests the bound.
 */
#include "tools/OutputTail.h"

#include <gtest/gtest.h>

namespace {

TEST(OutputTail, GivesTheLastLinesThatSaySomething)
{
    // Blank lines do not use up the count: asking for 2 of "a", "", "   " and "b" still gives both
    // a and b.
    const struct
    {
        const char *name;
        std::initializer_list<QByteArray> chunks;
        int count;
        QStringList lines;
    } cases[] = {
        {"nothing", {}, 3, {}},
        {"fewer than asked", {"one\ntwo\n"}, 3, {"one", "two"}},
        {"only the last", {"a\nb\nc\nd\n"}, 2, {"c", "d"}},
        {"blank lines skipped", {"a\n\n   \nb\r\n\r\n"}, 2, {"a", "b"}},
        {"progress lines end in CR", {"frame= 1\rframe= 2\rError x\n"}, 2, {"frame= 2", "Error x"}},
        {"unfinished last line", {"a\nb"}, 1, {"b"}},
        {"line across chunks", {"Inva", "lid data\n"}, 1, {"Invalid data"}},
        {"character across chunks", {"\xc3", "\xa7\xc4\xb1k\n"}, 1, {QString::fromUtf8("çık")}},
        {"blanks around a line trimmed", {"  [x] fails \n"}, 1, {"[x] fails"}},
    };
    for (const auto &c : cases) {
        OutputTail tail;
        for (const QByteArray &chunk : c.chunks)
            tail.append(chunk);
        EXPECT_EQ(tail.lastLines(c.count), c.lines) << c.name;
    }
}

TEST(OutputTail, EndlessOutputKeepsOnlyItsEndAndDropsTheCutLine)
{
    // The lines are 23 to 27 bytes long against a limit of 64, so nearly all of them have to be
    // dropped on the way.
    OutputTail tail(64);
    for (int i = 0; i < 100000; ++i)
        tail.append(QByteArray("progress line number ") + QByteArray::number(i) + "\r");
    tail.append("the reason\n");
    const QStringList lines = tail.lastLines(100);
    // Guards the call to last() below, which needs a list that is not empty.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), "the reason");
    EXPECT_LT(lines.size(), 10);
    // The oldest text kept may begin in the middle of a line; a remnant such as "number 99998"
    // would fail this check.
    for (const QString &line : lines.mid(0, lines.size() - 1))
        EXPECT_TRUE(line.startsWith("progress line number ")) << line.toStdString();

    tail.clear();
    EXPECT_TRUE(tail.lastLines(5).isEmpty());
}

} // namespace
