#include "app/UpdaterLaunch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A stand-in updater that writes the arguments it got, one per line. The
// record appears under its name only once it is whole (written beside it,
// then renamed), so a reader never sees half of it.
QString placeFakeUpdater(const QString &folder, const QString &recordFile)
{
    const QString updater = folder + "/" + kUpdaterFileName;
    QFile script(updater);
    script.open(QIODevice::WriteOnly);
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part'\nmv '%1.part' '%1'\n")
                     .arg(recordFile)
                     .toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    return updater;
}

QString waitForFile(const QString &path)
{
    if (!QTest::qWaitFor([&] { return QFile::exists(path); }, 60000))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Whether a process runs the program now: the stand-in updater is a shell
// script, so its path shows in the shell's command line.
bool anyProcessRuns(const QString &program)
{
    const QByteArray wanted = program.toUtf8();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().split('\0').contains(wanted))
            return true;
    }
    return false;
}

const QString kLoopbackManifest = QStringLiteral("http://127.0.0.1:9/update/version.xml");

TEST(UpdaterLaunch, PassesTheWholeProgramPathAndTheManifestAddress)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("Program Files With Blanks");
    QDir().mkpath(folder);
    const QString record = dir.filePath("args.txt");
    placeFakeUpdater(folder, record);
    const QString program = folder + "/kalvesta";

    EXPECT_TRUE(StartUpdater(program, kLoopbackManifest));
    EXPECT_EQ(waitForFile(record), program + "\n" + kLoopbackManifest + "\n");
}

TEST(UpdaterLaunch, NothingStartsWithoutUpdaterOrAddress)
{
    QTemporaryDir dir;
    EXPECT_FALSE(StartUpdater(dir.filePath("kalvesta"), kLoopbackManifest));

    const QString record = dir.filePath("args.txt");
    const QString updater = placeFakeUpdater(dir.path(), record);
    EXPECT_FALSE(StartUpdater(dir.filePath("kalvesta"), ""));
    // A start would have a shell running the updater from the moment
    // StartUpdater returns until its record is written; once none runs, a
    // missing record proves that nothing was started.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !anyProcessRuns(updater); }, 60000));
    EXPECT_FALSE(QFile::exists(record));
}

} // namespace
