/*
 * Gives the updater tests their manifest, their button presses and two ways to run the updater:
 * inside this process, with its window watched and its messages answered, or as a child process.
 * An in-process run blocks until the updater ends, so a timer started beforehand finds the new
 * window and hands it to the test's action. Messages are recorded and answered at once, so no
 * dialog waits for a user.
 */
#include "tests/updater/UpdaterProgramFixture.h"

#include "base/MsgDlg.h"
#include "updater/UpdaterProgram.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

const QString kNotes = QStringLiteral("Sürüm 1.1.1.9\nÇerçeveler düzeltildi.");

// The update text goes in unescaped, so markup in it becomes part of the XML.
QByteArray Manifest(const QByteArray &update, const QUrl &link)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kalvesta><update>" + update + "</update><link>" +
           link.toEncoded() + "</link><description>" + kNotes.toUtf8() + "</description></kalvesta>";
}

void ClickCancel(Updater::TMainForm &form)
{
    form.CancelButton->click();
}
void ClickDownload(Updater::TMainForm &form)
{
    form.DownloadButton->click();
}
WindowAction ClickDownloadWithin(const DownloadLimits &limits)
{
    // The limits are captured by copy, as the action runs after this function has returned. They
    // are set before the click that starts the download.
    return [limits](Updater::TMainForm &form) {
        form.Downloader->SetLimits(limits);
        form.DownloadButton->click();
    };
}

bool Exists(const QString &path)
{
    return QFileInfo(path).isSymLink() || QFileInfo::exists(path);
}

void ExpectShownWhole(const QString &text)
{
    TMsgForm dialog;
    dialog.MessageText = text;
    dialog.MessageType = mtError;
    dialog.PrepareForm();
    const QFontMetrics metrics = dialog.MsgLabel->fontMetrics();
    const QStringList lines = text.split(u'\n');
    // Three lines at a spacing of 17 pixels need a label at least 51 high; empty lines count too.
    EXPECT_LE(lines.size() * metrics.lineSpacing(), dialog.MsgLabel->height()) << text.toStdString();
    for (const QString &line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), dialog.MsgLabel->width()) << line.toStdString();
}

// Runs the updater program as its own process and waits for its end while
// this process's event loop keeps the loopback server serving.
int RunProcess(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    // Nothing but the process's end quits the loop, so a program that never started must not reach
    // it.
    if (!process.waitForStarted())
        return -1;
    loop.exec();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

int RunUpdaterProcess(const QStringList &arguments)
{
    return RunProcess(QStringLiteral(KALVESTA_UPDATER_PATH), arguments);
}

RunRecord RunUpdater(const QStringList &arguments, const WindowAction &action)
{
    RunRecord record;
    // Windows that were open before this run are skipped, so just the updater's new one is taken.
    const QWidgetList before = QApplication::topLevelWidgets();
    SetMsgDlgResponder([&](TMsgDlgType, const QString &text) {
        record.reports << text;
        return int(mrYes);
    });
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *form = qobject_cast<Updater::TMainForm *>(widget);
            if (!form || !form->isVisible() || record.windowShown || before.contains(widget))
                continue;
            // Set before the action, which may let events run: a further tick must not act on the
            // window twice.
            record.windowShown = true;
            record.title = form->windowTitle();
            record.notes = form->VersionInfo->toPlainText();
            action(*form);
        }
    });
    watcher.start(5);
    record.exitCode = RunUpdaterProgram(arguments);
    // The responder refers to record, a local of this function, so it has to be taken out before
    // the return.
    SetMsgDlgResponder(nullptr);
    return record;
}
