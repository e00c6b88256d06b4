#include "UpdateFiles.h"
#include "ProcessKiller.h"
#include "UpdaterTestKit.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(UpdateFiles, NewAndBackupReplaceOrAppendTheExtension)
{
    struct Case
    {
        const char *program, *newFile, *backup;
    };
    const Case cases[] = {
        {"/opt/Kalvesta/kalvesta", "/opt/Kalvesta/kalvesta.new", "/opt/Kalvesta/kalvesta.old"},
        {"/home/a b/Kalvesta.exe", "/home/a b/Kalvesta.new", "/home/a b/Kalvesta.old"},
        {"/opt/my.app/kalvesta", "/opt/my.app/kalvesta.new", "/opt/my.app/kalvesta.old"},
        {"/opt/k/kalvesta.1.2", "/opt/k/kalvesta.1.new", "/opt/k/kalvesta.1.old"},
    };
    for (const Case &c : cases) {
        const UpdateFiles files = UpdateFilesFor(QString::fromUtf8(c.program));
        EXPECT_EQ(files.program, QString::fromUtf8(c.program));
        EXPECT_EQ(files.newFile, QString::fromUtf8(c.newFile));
        EXPECT_EQ(files.backup, QString::fromUtf8(c.backup));
    }
}

TEST(ProcessKiller, NamesCompareIgnoringOnlyAsciiCase)
{
    struct Case
    {
        const char16_t *a, *b;
        bool same;
    };
    const Case cases[] = {
        {u"kalvesta", u"KALVESTA", true},
        {u"Kalvesta", u"kalvesta", true},
        {u"kalvesta", u"kalvest", false},
        {u"kalvesta", u"kalvesta2", false},
        {u"İ", u"i", false},
        {u"ş", u"Ş", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SameNameIgnoringAsciiCase(QString::fromUtf16(c.a), QString::fromUtf16(c.b)), c.same);
}

TEST(ProcessKiller, EndsEveryCopyByNameWhereverItLies)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("one"));
    QDir().mkpath(dir.filePath("two words"));
    const QStringList doomed = {dir.filePath("one/kv-kill-standin"),
                                dir.filePath("two words/kv-kill-standin")};
    const QString spared = dir.filePath("one/kv-kill-standin-not");
    for (const QString &path : doomed + QStringList{spared})
        WriteBytes(path, StandInBytes(8), true);

    QProcess copies[3];
    const QStringList paths = doomed + QStringList{spared};
    for (int i = 0; i < 3; ++i) {
        copies[i].start(paths[i], {"--wait"});
        ASSERT_TRUE(copies[i].waitForStarted());
    }

    EXPECT_TRUE(KillProcessByName(QStringLiteral("KV-Kill-Standin")));
    EXPECT_TRUE(copies[0].waitForFinished(20000));
    EXPECT_TRUE(copies[1].waitForFinished(20000));
    EXPECT_TRUE(ProcessAlive(copies[2].processId()));
    copies[2].kill();
    copies[2].waitForFinished();
}

} // namespace
