#pragma once

#include "tests/updater/LoopbackHttpServer.h"
#include "tests/updater/UpdaterTestKit.h"
#include "updater/CodeSignature.h"
#include "updater/UpdateDownloader.h"
#include "updater/UpdaterLock.h"
#include "updater/UpdaterMainForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

// What the updater's program tests share: the manifest they offer, runs of
// the updater in this process and as its own, and a program folder holding a
// signed build 8 with its expectations.

extern const QString kNotes;

QByteArray Manifest(const QByteArray &update, const QUrl &link);

// What one run of the updater showed and reported.
struct RunRecord
{
    int exitCode = -1;
    bool windowShown = false;
    QString title;
    QString notes;
    QStringList reports;
};

using WindowAction = std::function<void(Updater::TMainForm &)>;

void ClickCancel(Updater::TMainForm &form);
void ClickDownload(Updater::TMainForm &form);
WindowAction ClickDownloadWithin(const DownloadLimits &limits);

// Whether anything is there, a dangling link included.
bool Exists(const QString &path);

// The message dialog shows a fixed number of unwrapped lines; a report must
// fit it whole, or its reason is cut off.
void ExpectShownWhole(const QString &text);

// Runs a program as its own process and waits for its end while this
// process's event loop keeps the loopback server serving; its exit code, -1
// when it did not end by itself.
int RunProcess(const QString &program, const QStringList &arguments);
int RunUpdaterProcess(const QStringList &arguments);

// Runs the updater in this process (so the loopback server keeps serving);
// when its window appears, records it and lets action answer it.
RunRecord RunUpdater(const QStringList &arguments, const WindowAction &action = ClickCancel);

class UpdaterProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(folder);
        WriteBytes(program, SignBytes(StandInBytes(8), releaseKey), true);
        installedBytes = ReadBytes(program);
    }

    QStringList Arguments() const { return {program, server.Url("/update/version.xml").toString()}; }
    void OfferBuild(const QByteArray &update) { OfferManifest(Manifest(update, server.Url("/kalvesta"))); }
    void OfferManifest(const QByteArray &manifest) { server.Serve("/update/version.xml", {200, manifest}); }
    void ServeDownload(const LoopbackHttpServer::Answer &answer) { server.Serve("/kalvesta", answer); }

    // Puts the installed build back as a new file (the started copy of the
    // build just installed may still be ending, and a running program's file
    // cannot be written).
    void ReinstallOldBuild() const
    {
        QFile::remove(program);
        QFile::remove(folder + "/started.txt");
        WriteBytes(program, installedBytes, true);
    }

    void ExpectInstalledUntouched() const
    {
        EXPECT_EQ(ReadBytes(program), installedBytes);
        EXPECT_FALSE(Exists(newFile));
        EXPECT_FALSE(Exists(backup + ".part"));
        EXPECT_FALSE(QFile::exists(folder + "/started.txt"));
    }
    // What the folder holds besides the updaters' lock, which stays there for
    // the next updater.
    QStringList FolderEntries() const
    {
        QStringList entries = QDir(folder).entryList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        entries.removeAll(QFileInfo(UpdaterLock::LockFileFor(program)).fileName());
        return entries;
    }

    QTemporaryDir dir;
    QString folder = dir.filePath("Program Folder");
    QString program = folder + "/kalvesta-standin";
    QString newFile = folder + "/kalvesta-standin.new";
    QString backup = folder + "/kalvesta-standin.old";
    QByteArray releaseKey = MakeTestKeyPem();
    QByteArray installedBytes;
    LoopbackHttpServer server;
};
