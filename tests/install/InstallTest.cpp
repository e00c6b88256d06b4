/*
 * Runs the build's real install and packaging steps and checks what they leave on disk. The
 * fixture installs once into a temporary prefix; its tests then read the desktop files there, hand
 * them to the system's validators and run the installed command-line program as a new user would.
 * A separate test builds a Debian package and reads its dependencies and contents back. A failed
 * install fails each test of the fixture before its body runs, while absent validators or
 * packaging tools only skip the tests that need them.
 */
#include "tests/support/CliProcess.h"
#include "tests/support/TestMedia.h"
#include "videolist/VideoFileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The desktop entry, the icon and the metainfo file are all named after this ID. The entry's Icon
// line has to equal the icon's file name without its suffix, as desktops look icons up by name in
// the theme.
const QString appId = QStringLiteral("org.kalvesta.Kalvesta");

// Installing and packaging take longer than a command-line run.
CliResult run(const QString &program, const QStringList &arguments,
              const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    return RunProgram(program, QString(), arguments, environment, 300000);
}

// A file that cannot be opened reads as empty text, so a missing file shows up as a failed content
// check in the caller.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// "Birlikte Aç" offers the program for every kind of video it takes: the
// shared MIME database's type of each kind (or of one of its readings, as
// .ts is also a translation file) is in the entry's MimeType.
void ExpectEveryVideoKindOffered(const QStringList &desktopLines)
{
    // The key includes the equals sign, so a longer key that merely begins with the same word is
    // not taken. Without such a line the list stays empty and every check below fails. The value
    // ends in a semicolon, hence the skipped empty parts.
    const QString key = QStringLiteral("MimeType=");
    QStringList offered;
    for (const QString &line : desktopLines)
        if (line.startsWith(key))
            offered = line.mid(key.size()).split(u';', Qt::SkipEmptyParts);
    // Checked by fixed name, so these four hold whatever the machine's MIME database says; the
    // loop below depends on that database.
    for (const char *classic : {"video/mp4", "video/x-matroska", "video/x-msvideo", "video/x-flv"})
        EXPECT_TRUE(offered.contains(QLatin1String(classic))) << classic;
    const QMimeDatabase database;
    // Only the name "clip.<kind>" is looked up, so no such file has to exist. One match among the
    // types is enough. A kind the database does not know gives no types at all, and then the check
    // fails rather than passing unnoticed.
    for (const QString &kind : VideoExtensions()) {
        QStringList types;
        for (const QMimeType &type : database.mimeTypesForFileName("clip." + kind))
            types << type.name();
        EXPECT_TRUE(
            std::any_of(types.begin(), types.end(), [&](const QString &t) { return offered.contains(t); }))
            << kind.toStdString() << ": " << types.join(u' ').toStdString();
    }
}

// One install into a temporary prefix, shared by the tests of the layout.
class Installed : public ::testing::Test
{
protected:
    // Called once before the first test of the fixture, which keeps the slow install from being
    // repeated. The outcome goes into a flag for SetUp to assert, and the install's output is
    // printed here, the only place that has it.
    static void SetUpTestSuite()
    {
        prefixDir = new QTemporaryDir;
        const CliResult install =
            run(QStringLiteral(KALVESTA_CMAKE),
                {"--install", QStringLiteral(KALVESTA_BUILD_DIR), "--prefix", prefixDir->path()});
        installed = install.exitCode == 0;
        if (!installed)
            qWarning("install failed: %s", qPrintable(install.out + install.err));
    }
    // Deleting the object also removes the installed tree, so no test may keep a path into it for
    // later.
    static void TearDownTestSuite() { delete prefixDir; }
    // A fatal failure here keeps the test body from running, so the tests can take a complete
    // install for granted.
    void SetUp() override { ASSERT_TRUE(installed); }

    static QString prefix(const QString &relative) { return prefixDir->filePath(relative); }

    // Static because the fixture object is made anew for each test while the install is shared.
    // The tests only read from the prefix, which keeps them independent of their order.
    static QTemporaryDir *prefixDir;
    static bool installed;
};

QTemporaryDir *Installed::prefixDir = nullptr;
bool Installed::installed = false;

TEST_F(Installed, LaysOutProgramsToolsAndDesktopFiles)
{
    for (const char *program : {"bin/kalvesta", "bin/kalvesta-cli", "bin/kalvesta-updater"})
        EXPECT_TRUE(QFileInfo(prefix(program)).isExecutable()) << program;
    // Copies, not links: the tools stay the build's until the package changes.
    for (const char *tool : {"lib/kalvesta/ffmpeg", "lib/kalvesta/ffprobe", "lib/kalvesta/ffplay"}) {
        // isExecutable follows a link to its target, so a link to a working tool would pass that
        // check; the link itself has to be ruled out separately.
        const QFileInfo info(prefix(tool));
        EXPECT_TRUE(info.isExecutable()) << tool;
        EXPECT_FALSE(info.isSymLink()) << tool;
    }
    EXPECT_TRUE(QFileInfo(prefix("share/icons/hicolor/scalable/apps/" + appId + ".svg")).isFile());
    EXPECT_TRUE(readText(prefix("share/icons/hicolor/scalable/apps/" + appId + ".svg")).contains("<svg"));

    const QString entry = readText(prefix("share/applications/" + appId + ".desktop"));
    // Most keys are compared as whole lines, so extra text in a value fails. The Comment line
    // further down is searched in the undivided text instead, as only its beginning is fixed.
    const QStringList lines = entry.split(u'\n');
    EXPECT_TRUE(lines.contains("Name=Kalvesta"));
    EXPECT_TRUE(lines.contains("Exec=kalvesta %F"));
    EXPECT_TRUE(lines.contains("Icon=" + appId));
    ExpectEveryVideoKindOffered(lines);
    EXPECT_TRUE(lines.contains("Categories=AudioVideo;Video;AudioVideoEditing;"));
    EXPECT_TRUE(entry.contains(QStringLiteral("Comment=Videoları")));
    EXPECT_TRUE(QFileInfo(prefix("share/metainfo/" + appId + ".metainfo.xml")).isFile());
}

TEST_F(Installed, ValidatorsAcceptTheDesktopEntryAndTheMetainfo)
{
    const QString desktopValidator = QStandardPaths::findExecutable("desktop-file-validate");
    const QString appstream = QStandardPaths::findExecutable("appstreamcli");
    // One missing validator skips both checks, so a pass means that both files were examined.
    if (desktopValidator.isEmpty() || appstream.isEmpty())
        GTEST_SKIP() << "desktop-file-utils or appstream missing (scripts/install-deps.sh installs them)";
    const CliResult desktop = run(desktopValidator, {prefix("share/applications/" + appId + ".desktop")});
    EXPECT_EQ(desktop.exitCode, 0) << (desktop.out + desktop.err).toStdString();
    // The validator can print warnings and hints and still exit with 0; asking for empty output
    // makes those fail too.
    EXPECT_TRUE((desktop.out + desktop.err).trimmed().isEmpty()) << (desktop.out + desktop.err).toStdString();
    // Without network access the result does not depend on whether the addresses in the metainfo
    // can be reached.
    const CliResult metainfo =
        run(appstream, {"validate", "--no-net", prefix("share/metainfo/" + appId + ".metainfo.xml")});
    EXPECT_EQ(metainfo.exitCode, 0) << (metainfo.out + metainfo.err).toStdString();
}

// A new user with an empty data folder: the installed tools are found and pass
// their check without any script having run.
TEST_F(Installed, InstalledCopyProbesWithAnEmptyDataFolder)
{
    QTemporaryDir home;
    ASSERT_TRUE(TestMedia::MakeClip(home.filePath("clip.mp4"), 1, true, "160x120"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both variables point into the temporary folder, so neither the tester's own data nor an
    // earlier set-up can help the program find its tools. The fixed locale keeps the machine's
    // language out of the output.
    environment.insert("HOME", home.path());
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("LC_ALL", "C.UTF-8");
    const CliResult probe =
        run(prefix("bin/kalvesta-cli"), {"probe", home.filePath("clip.mp4")}, environment);
    EXPECT_EQ(probe.exitCode, 0) << probe.err.toStdString();
    const QStringList fields = probe.out.trimmed().split(u'\t');
    // Has to stop the test, as the lines below index up to field 6 and would read past the end of
    // a shorter list.
    ASSERT_EQ(fields.size(), 7) << probe.out.toStdString();
    EXPECT_EQ(fields[1], "00:00:01");
    EXPECT_EQ(fields[4], "160x120");
    EXPECT_EQ(fields[5], "audio");
    EXPECT_EQ(fields[6], "sdr");
    // Nothing was deployed into the user's work folder for it.
    EXPECT_FALSE(QFileInfo::exists(home.filePath("data/Kalvesta/Bin")));

    // The render's integrity check passes too.
    QDir().mkpath(home.filePath("out"));
    const CliResult render = run(prefix("bin/kalvesta-cli"),
                                 {"render", "--output", home.filePath("out"), "--set", "cbRenderScale=6",
                                  "--set", "cbBitrate=500", home.filePath("clip.mp4")},
                                 environment);
    EXPECT_EQ(render.exitCode, 0) << render.err.toStdString();
    // Checked apart from the exit code, so that a render which succeeds but still prints this word
    // among its errors fails.
    EXPECT_FALSE(render.err.contains("uyumsuz")) << render.err.toStdString();
    EXPECT_TRUE(QFileInfo(home.filePath("out/clip.mp4")).isFile()) << render.err.toStdString();
}

TEST(Package, DebianPackageDependsOnFfmpegAndItsLibraries)
{
    // Only dpkg-deb is started by this test. dpkg-shlibdeps is looked up because the packaging
    // step uses it to work out the library dependencies checked below.
    const QString dpkgDeb = QStandardPaths::findExecutable("dpkg-deb");
    const QString shlibdeps = QStandardPaths::findExecutable("dpkg-shlibdeps");
    if (dpkgDeb.isEmpty() || shlibdeps.isEmpty())
        GTEST_SKIP() << "dpkg-deb or dpkg-shlibdeps missing (dpkg-dev; scripts/install-deps.sh installs it)";
    QTemporaryDir out;
    // The package is written to a temporary folder, so one left in the build tree by an earlier
    // run cannot be mistaken for the result.
    const CliResult cpack =
        run(QStringLiteral(KALVESTA_CPACK), {"-G", "DEB", "-B", out.path(), "--config",
                                             QStringLiteral(KALVESTA_BUILD_DIR "/CPackConfig.cmake")});
    ASSERT_EQ(cpack.exitCode, 0) << (cpack.out + cpack.err).toStdString();
    // Version and architecture are part of the file name, so it is matched by pattern. Exactly one
    // match is required before the first is taken.
    const QStringList packages = QDir(out.path()).entryList({"kalvesta_*.deb"}, QDir::Files);
    ASSERT_EQ(packages.size(), 1) << QDir(out.path()).entryList().join(' ').toStdString();
    const QString deb = out.filePath(packages.first());

    const CliResult depends = run(dpkgDeb, {"-f", deb, "Depends"});
    ASSERT_EQ(depends.exitCode, 0);
    // Keeps the bare names: an item such as "libc6 (>= 2.34)" is trimmed and cut at its first
    // space, which leaves "libc6".
    const QStringList names = [&] {
        QStringList list;
        for (const QString &item : depends.out.split(u','))
            list << item.trimmed().section(u' ', 0, 0);
        return list;
    }();
    EXPECT_TRUE(names.contains("ffmpeg")) << depends.out.toStdString();
    // Found by dpkg-shlibdeps from the programs and the tool copies.
    EXPECT_TRUE(names.contains("libc6")) << depends.out.toStdString();
    // Matched by prefix, as Debian library packages carry a version number or suffix after the
    // name that differs between releases. The same holds for libavcodec below.
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const QString &n) {
        return n.startsWith("libqt6widgets");
    })) << depends.out.toStdString();
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const QString &n) {
        return n.startsWith("libavcodec");
    })) << depends.out.toStdString();

    // In the listing a path ends its line, or is followed by a space where a link shows its
    // target. Asking for one of the two after the path keeps "kalvesta-cli" from passing as
    // "kalvesta".
    const CliResult contents = run(dpkgDeb, {"-c", deb});
    for (const char *path :
         {"./usr/bin/kalvesta", "./usr/bin/kalvesta-cli", "./usr/bin/kalvesta-updater",
          "./usr/lib/kalvesta/ffmpeg", "./usr/share/applications/org.kalvesta.Kalvesta.desktop"})
        EXPECT_TRUE(contents.out.contains(QString::fromLatin1(path) + u'\n') ||
                    contents.out.contains(QString::fromLatin1(path) + u' '))
            << path;
}

} // namespace
