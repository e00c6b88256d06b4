#include "app/UpdaterLaunch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A stand-in updater that writes the arguments it got, one per line.
QString placeFakeUpdater(const QString &folder, const QString &recordFile)
{
    const QString updater = folder + "/" + kUpdaterFileName;
    QFile script(updater);
    script.open(QIODevice::WriteOnly);
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(recordFile).toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    return updater;
}

QString waitForFile(const QString &path)
{
    for (int i = 0; i < 100 && !QFile::exists(path); ++i)
        QThread::msleep(20);
    QThread::msleep(50);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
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
    placeFakeUpdater(dir.path(), record);
    EXPECT_FALSE(StartUpdater(dir.filePath("kalvesta"), ""));
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(record));
}

} // namespace
