// Output names are claimed on the output folder before a job starts: shares
// of a batch started together never write one name, and one run numbers its
// new names in job order.
#include "render/OutputClaim.h"
#include "render/OutputSwap.h"
#include "tests/render/RenderTestKit.h"
#include "tests/support/CliProcess.h"
#include "tests/support/MediaCheck.h"
#include "tests/support/TestMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>

using namespace RenderTestKit;

namespace {

class ClaimedNames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        outputFolder = tw.path("out");
        QDir().mkpath(outputFolder);
        // Three sources whose outputs are all named after "a".
        for (const char *name : {"in/1/a.mp4", "in/2/a.mov", "in/3/a.mkv"}) {
            const QString path = tw.path(name);
            QDir().mkpath(QFileInfo(path).path());
            ASSERT_TRUE(TestMedia::MakeClip(path, 0.5, true, "64x48")) << name;
            sources << path;
        }
    }

    // An earlier result under the first output's name.
    void WriteEarlier(bool readOnly)
    {
        QFile earlier(outputFolder + "/a.mp4");
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();
        if (readOnly)
            ASSERT_TRUE(QFile::setPermissions(earlier.fileName(), QFile::ReadOwner | QFile::ReadUser));
    }

    QStringList Arguments(const QString &existing) const
    {
        return QStringList{"render", "--output",        outputFolder, "--existing",   existing,
                           "--set",  "cbRenderScale=6", "--set",      "cbBitrate=300"} +
               sources;
    }

    // The outputs the run told, by source: "… tamam 100% 00:00:00 -> NAME".
    static QMap<QString, QString> Written(const QString &err)
    {
        QMap<QString, QString> written;
        const QRegularExpression line("\\] (.*) tamam 100% \\S+ -> (.*)$",
                                      QRegularExpression::MultilineOption);
        for (auto match = line.globalMatch(err); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            written.insert(found.captured(1), found.captured(2));
        }
        return written;
    }

    TestWorkspace tw;
    QString outputFolder;
    QStringList sources;
};

} // namespace

// Three shares started at once, each renaming around the earlier a.mp4 (or
// around a read-only a.mp4 they must not overwrite): every source gets an
// output of its own, none is lost, the earlier file stays.
TEST_F(ClaimedNames, ThreeSharesStartedTogetherNeverShareAName)
{
    const struct
    {
        const char *existing;
        bool readOnly;
    } cases[] = {{"rename", false}, {"overwrite", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.existing);
        ASSERT_TRUE(QDir(outputFolder).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(outputFolder));
        WriteEarlier(c.readOnly);
        std::vector<std::unique_ptr<QProcess>> shards;
        for (int share = 1; share <= 3; ++share) {
            shards.push_back(std::make_unique<QProcess>());
            shards.back()->start(QStringLiteral(KALVESTA_CLI_PATH),
                                 Arguments(c.existing) +
                                     QStringList{"--shard", QStringLiteral("%1/3").arg(share)});
        }
        QMap<QString, QString> written;
        for (const auto &shard : shards) {
            ASSERT_TRUE(shard->waitForFinished(120000));
            const QString err = QString::fromUtf8(shard->readAllStandardError());
            EXPECT_EQ(shard->exitCode(), 0) << err.toStdString();
            written.insert(Written(err));
        }
        ASSERT_EQ(written.keys(), (QStringList{sources[0], sources[1], sources[2]}));
        const QList<QString> names = written.values();
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 3) << names.join(u' ').toStdString();
        for (const QString &path : names) {
            EXPECT_NE(path, outputFolder + "/a.mp4");
            EXPECT_EQ(MediaCheck::StreamCount(path, "video"), 1) << path.toStdString();
            EXPECT_NEAR(MediaCheck::VideoSeconds(path), 0.5, 0.1) << path.toStdString();
        }
        EXPECT_EQ(FileBytes(outputFolder + "/a.mp4"), "earlier");
        // The earlier file, three outputs, and no claim or temporary file left.
        EXPECT_EQ(FolderNames(outputFolder).size(), 4) << FolderNames(outputFolder).join(u' ').toStdString();
        QFile::setPermissions(outputFolder + "/a.mp4", QFile::ReadOwner | QFile::WriteOwner);
    }
}

// One run hands the first free name to the first job that needs one.
TEST_F(ClaimedNames, OneRunNumbersInJobOrder)
{
    WriteEarlier(false);
    const CliResult result = RunCli(Arguments("rename"));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QMap<QString, QString> written = Written(result.err);
    EXPECT_EQ(written.value(sources[0]), outputFolder + "/a (2).mp4") << result.err.toStdString();
    EXPECT_EQ(written.value(sources[1]), outputFolder + "/a (3).mp4");
    EXPECT_EQ(written.value(sources[2]), outputFolder + "/a (4).mp4");
    for (const QString &path : written)
        EXPECT_NEAR(MediaCheck::VideoSeconds(path), 0.5, 0.1) << path.toStdString();
    EXPECT_EQ(FileBytes(outputFolder + "/a.mp4"), "earlier");
}

// The line a renamed job gets before the run names the file it will write:
// the number the checks planned ("a (2)") is held by another machine's share
// here, so the claim moves the job on, and the line says "a (3)" as the
// job's end line does.
TEST_F(ClaimedNames, TheLineBeforeTheRunNamesTheClaimedName)
{
    WriteEarlier(false);
    QString otherHost = ThisHostTag();
    otherHost[0] = otherHost[0] == u'0' ? u'1' : u'0';
    const QString held = ClaimPath(outputFolder + "/a (2).mp4");
    QFile claim(held);
    ASSERT_TRUE(claim.open(QIODevice::WriteOnly));
    claim.write((otherHost + " 1\n").toUtf8());
    claim.close();

    const CliResult result = RunCli(Arguments("rename") + QStringList{"--shard", "1/3"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString line =
        sources[0] + " -> " + outputFolder + "/a (3).mp4: Çıktı dosyası zaten vardı; yeni adı verildi.\n";
    EXPECT_TRUE(result.err.startsWith(line)) << result.err.toStdString();
    EXPECT_FALSE(result.err.contains("a (2)")) << result.err.toStdString();
    EXPECT_EQ(Written(result.err).value(sources[0]), outputFolder + "/a (3).mp4") << result.err.toStdString();
    EXPECT_NEAR(MediaCheck::VideoSeconds(outputFolder + "/a (3).mp4"), 0.5, 0.1);
    EXPECT_TRUE(QFileInfo::exists(held)) << "another machine's claim is left to its age";
    EXPECT_EQ(FileBytes(outputFolder + "/a.mp4"), "earlier");
}
