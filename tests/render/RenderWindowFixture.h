#pragma once

// The render window as the window tests open it, shared by their files.

#include "base/MsgDlg.h"
#include "render/FolderOpener.h"
#include "render/RenderTimeText.h"
#include "render/TVideoRenderForm.h"
#include "tests/render/RenderTestKit.h"
#include "tests/support/TestMedia.h"
#include "tools/Text.h"
#include "videolist/MediaProbe.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

namespace RenderWindowTests {

using namespace RenderTestKit;

enum Column { colFile, colStart, colEnd, colElapsed, colProgress };

// The render window as "Başlat" opens it, with the tool check of the main
// window: a mismatch is reported through the message dialog.
class RenderWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        outputFolder = tw.path("out");
        QDir().mkpath(outputFolder);
        SetMsgDlgResponder([this](TMsgDlgType, const QString &text) {
            messages << text;
            return int(mrYes);
        });
    }
    void TearDown() override { SetMsgDlgResponder({}); }

    std::unique_ptr<TVideoRenderForm> open(const QList<VideoEntry> &entries,
                                           const RenderSettings &settings = SmallSettings(),
                                           const QString &folder = QString())
    {
        auto form = std::make_unique<TVideoRenderForm>(&mainWindow);
        form->Batch = BatchFor(tw, entries, settings, folder.isEmpty() ? outputFolder : folder);
        form->workspace = tw.workspace;
        form->checkFile = [this](const QString &name) {
            if (tw.workspace.tools.CheckTool(tw.workspace.folders.BinDir, name) != ToolSet::Check::Differs)
                return true;
            ShowMsgDlg(mtError, QString::fromUtf16(kToolMismatchText), 0);
            return false;
        };
        form->PrepareForm();
        return form;
    }

    // "Başlat", then the event loop turns until the run is over: the jobs
    // run as the window's own events, never inside the click.
    static void start(TVideoRenderForm &form)
    {
        form.btnStart->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.runner()->IsRunning(); }, 300000));
    }

    // "Yeniden Dene", until the jobs run again have ended.
    static void retry(TVideoRenderForm &form)
    {
        form.btnRetry->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.runner()->IsRunning(); }, 300000));
    }

    static QString cell(const TVideoRenderForm &form, int row, int column)
    {
        return form.LogListView->model()->index(row, column).data().toString();
    }

    static void expectOnlyPath(const TVideoRenderForm &form, int row, const QString &path)
    {
        EXPECT_EQ(cell(form, row, colFile), path);
        for (int column = colStart; column <= colProgress; ++column)
            EXPECT_TRUE(cell(form, row, column).isEmpty()) << "row " << row << " column " << column;
    }

    // A job that never ran: its path and "Atlandı", no times.
    static void expectSkipped(const TVideoRenderForm &form, int row, const QString &path)
    {
        EXPECT_EQ(cell(form, row, colFile), path);
        for (int column = colStart; column < colProgress; ++column)
            EXPECT_TRUE(cell(form, row, column).isEmpty()) << "row " << row << " column " << column;
        EXPECT_EQ(cell(form, row, colProgress), "Atlandı") << "row " << row;
    }

    static void expectTimes(const TVideoRenderForm &form, int row)
    {
        for (int column : {colStart, colEnd, colElapsed})
            EXPECT_FALSE(cell(form, row, column).isEmpty()) << "row " << row << " column " << column;
    }

    static QString selectRow(TVideoRenderForm &form, int row)
    {
        form.LogListView->setCurrentIndex(form.LogListView->model()->index(row, 0));
        return form.edDetails->toPlainText();
    }

    void writeEarlierOutput(const QString &name)
    {
        QFile file(outputFolder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlierBytes);
    }

    // A source named like a clip that ffmpeg cannot read.
    QString writeBrokenSource(const QString &relativePath)
    {
        const QString path = tw.path(relativePath);
        QDir().mkpath(QFileInfo(path).path());
        QFile text(path);
        EXPECT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("no video here\n");
        return path;
    }

    TestWorkspace tw;
    QMainWindow mainWindow;
    QString outputFolder;
    QStringList messages;
    const QByteArray earlierBytes = "the good result of an earlier run";
};

} // namespace RenderWindowTests
