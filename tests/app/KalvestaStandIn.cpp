// The window program as `kalvesta` starts it (the same RunKalvesta), with a
// scripted user instead of a person, chosen by KALVESTA_STANDIN:
//   list     waits for the files of the command line, prints the list, quits;
//            prints every message as "message" TAB its lines joined by " | "
//   render   waits for the files, starts "Başlat" into KALVESTA_STANDIN_OUTPUT
//   preview  waits for the files, starts "Önizleme" of the first
//   shot-main    waits for the files, saves the main window as KALVESTA_STANDIN_SHOT,
//                showing the settings page KALVESTA_STANDIN_PAGE (0 when unset)
//   shot-render  starts a render and saves the render window during the run
//   shot-render  with KALVESTA_STANDIN_BARS=N waits until N jobs run at once
//   shot-stopped starts a render, stops it during a job and saves the render
//                window once "Yeniden Dene" is offered
//   shot-checks  starts a render and saves the checks before it, then calls
//                the run off
//   shot-replace saves the settings as a preset twice under one name and
//                saves the question whether to replace it, answered "Hayır"
// The shot roles apply KALVESTA_STANDIN_SET (NAME=VALUE;…) to the settings
// and KALVESTA_STANDIN_JOBS to "Aynı Anda" first.
//   preset-save    applies KALVESTA_STANDIN_SET (NAME=VALUE;…) to the settings
//                  and saves them as the preset KALVESTA_STANDIN_PRESET
//   preset-render  waits for the files, chooses that preset, prints the first
//                  file's command and renders it into KALVESTA_STANDIN_OUTPUT
//   preset-mark    chooses that preset and marks it for every start
//   settings       prints the settings the window started with
// The preset roles answer every message with "Evet" and print it, and close
// the program when done.
// With KALVESTA_STANDIN_WHOLE_SCREEN set, a shot is of the whole screen, so it
// shows that the window fits there.
// The tests send it signals from outside, as a desktop or a terminal would;
// scripts/screenshots.sh runs the shot roles under Xvfb.
#include "app/KalvestaMain.h"
#include "app/TMainForm.h"
#include "base/MsgDlg.h"
#include "cli/ShellQuote.h"
#include "encoding/CommandBuilder.h"
#include "encoding/ui/PresetRow.h"
#include "encoding/ui/RenderSettingsPages.h"
#include "render/RenderJob.h"
#include "render/RenderStart.h"
#include "render/TVideoRenderForm.h"
#include "tools/FileNameCodec.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdio>

namespace {

// Calls `then` once the list holds `count` entries.
void whenListed(TMainForm &form, int count, const std::function<void()> &then)
{
    auto *poll = new QTimer(&form);
    QObject::connect(poll, &QTimer::timeout, &form, [&form, poll, count, then] {
        if (form.VideoList->Videos().Count() < count)
            return;
        poll->deleteLater();
        poll->stop();
        then();
    });
    poll->start(20);
}

// Presses the render window's own "Başlat" once it is open.
void pressStartInTheRenderWindow(TMainForm &form)
{
    auto *poll = new QTimer(&form);
    QObject::connect(poll, &QTimer::timeout, &form, [poll] {
        QWidget *dialog = QApplication::activeModalWidget();
        // The check before the run goes on with its first choice.
        if (auto *go = dialog ? dialog->findChild<QAbstractButton *>(QStringLiteral("btnGo")) : nullptr) {
            go->click();
            return;
        }
        auto *start = dialog ? dialog->findChild<QAbstractButton *>(QStringLiteral("btnStart")) : nullptr;
        if (!start)
            return;
        poll->stop();
        poll->deleteLater();
        start->click();
    });
    poll->start(20);
}

// Whether a view of the window shows a progress percentage in `rows` rows.
bool ShowsProgress(QWidget *window, int rows = 1)
{
    for (const QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
        const QAbstractItemModel *model = view->model();
        int shown = 0;
        for (int row = 0; model && row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column) {
                const QString text = model->index(row, column).data().toString();
                if (text.endsWith(u'%') && text != QStringLiteral("0%") && text != QStringLiteral("100%"))
                    ++shown;
            }
        if (shown >= rows)
            return true;
    }
    return false;
}

// Highlights the first failed job, so that its reason shows under the list.
void ShowFirstFailure(QWidget *window)
{
    for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
        const QAbstractItemModel *model = view->model();
        for (int row = 0; model && row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column) {
                if (model->index(row, column).data().toString() == QStringLiteral("Hata")) {
                    view->setCurrentIndex(model->index(row, 0));
                    return;
                }
            }
    }
}

// The whole screen once the window shows on it: a window manager maps the
// window a moment after it is shown, and the screen is black until then.
QPixmap WholeScreen(QWidget *window)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const QPixmap shot = window->screen()->grabWindow(0);
        const QImage image = shot.toImage();
        const QPoint centre = window->frameGeometry().center() * window->devicePixelRatio();
        const bool shows = window->windowHandle() && window->windowHandle()->isExposed() &&
                           image.rect().contains(centre) && image.pixelColor(centre) != QColor(Qt::black);
        if (shows || clock.elapsed() > 10000)
            return shot;
        QEventLoop wait;
        QTimer::singleShot(50, &wait, &QEventLoop::quit);
        wait.exec();
    }
}

void saveShot(QWidget *window)
{
    const QString path = qEnvironmentVariable("KALVESTA_STANDIN_SHOT");
    const QPixmap shot =
        qEnvironmentVariableIsSet("KALVESTA_STANDIN_WHOLE_SCREEN") ? WholeScreen(window) : window->grab();
    if (!shot.save(path, "PNG", 9))
        std::fprintf(stderr, "cannot save %s\n", qPrintable(path));
}

// Saves the render window once a job shows its progress, then closes the
// program in order.
void shootTheRunningRender(TMainForm &form)
{
    auto *poll = new QTimer(&form);
    QObject::connect(poll, &QTimer::timeout, &form, [&form, poll] {
        QWidget *dialog = QApplication::activeModalWidget();
        const int bars = qMax(1, qEnvironmentVariableIntValue("KALVESTA_STANDIN_BARS"));
        if (!dialog || !ShowsProgress(dialog, bars))
            return;
        poll->stop();
        poll->deleteLater();
        ShowFirstFailure(dialog);
        saveShot(dialog);
        form.CloseOnSignal();
    });
    poll->start(20);
}

// Stops the run once a job shows progress, then saves the window (with the
// first failure's reason, if any) once "Yeniden Dene" is offered.
void shootTheStoppedRender(TMainForm &form)
{
    auto *poll = new QTimer(&form);
    QObject::connect(poll, &QTimer::timeout, &form, [&form, poll] {
        QWidget *dialog = QApplication::activeModalWidget();
        auto *stop = dialog ? dialog->findChild<QAbstractButton *>(QStringLiteral("btnFinish")) : nullptr;
        auto *retry = dialog ? dialog->findChild<QAbstractButton *>(QStringLiteral("btnRetry")) : nullptr;
        if (!stop || !retry)
            return;
        if (retry->isVisible()) {
            poll->stop();
            poll->deleteLater();
            ShowFirstFailure(dialog);
            // Once "Kapat" takes clicks again.
            QTimer::singleShot(TVideoRenderForm::closeGuardMs + 200, &form, [&form, dialog] {
                saveShot(dialog);
                form.CloseOnSignal();
            });
        } else if (ShowsProgress(dialog) && stop->isEnabled()) {
            stop->click();
        }
    });
    poll->start(20);
}

// Calls `act` with the modal window of this class once it shows, a moment
// after it has painted.
void whenModal(TMainForm &form, const char *className, const std::function<void(QWidget *)> &act)
{
    auto *poll = new QTimer(&form);
    QObject::connect(poll, &QTimer::timeout, &form, [&form, poll, className, act] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->inherits(className) || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        QTimer::singleShot(300, &form, [dialog, act] { act(dialog); });
    });
    poll->start(20);
}

void applyShotSettings(TMainForm &form)
{
    if (qEnvironmentVariableIsSet("KALVESTA_STANDIN_JOBS"))
        form.SettingsPages->SetParallelJobsChoice(qEnvironmentVariable("KALVESTA_STANDIN_JOBS"));
    if (!qEnvironmentVariableIsSet("KALVESTA_STANDIN_SET"))
        return;
    RenderSettings settings = form.CurrentRenderSettings();
    for (const QString &assignment : qEnvironmentVariable("KALVESTA_STANDIN_SET").split(u';'))
        SetRenderSetting(settings, assignment, form.CurrentPictureItems());
    form.SettingsPages->SetSettings(settings);
}

// The checks before a run and the preset question, each saved as it shows.
bool dialogShotScript(TMainForm &form, const QByteArray &role)
{
    const int files = static_cast<int>(QApplication::arguments().size()) - 1;
    if (role == "shot-checks") {
        whenListed(form, files, [&form] {
            form.edOutputFolder->setText(qEnvironmentVariable("KALVESTA_STANDIN_OUTPUT"));
            whenModal(form, "TRunCheckForm", [&form](QWidget *checks) {
                saveShot(checks);
                checks->findChild<QAbstractButton *>(QStringLiteral("btnCancel"))->click();
                form.close();
            });
            form.actRender->trigger();
        });
    } else if (role == "shot-replace") {
        form.PresetPanel->askName = [](QWidget *, const QString &) {
            return QStringLiteral("Tatil Videoları");
        };
        form.PresetPanel->btnSavePreset->click();
        whenModal(form, "TMsgForm", [&form](QWidget *question) {
            saveShot(question);
            static_cast<TMsgForm *>(question)->btnNo->click();
            form.close();
        });
        form.PresetPanel->btnSavePreset->click();
    } else {
        return false;
    }
    return true;
}

void printLine(const QString &text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

// The user picks the preset from the list.
void choosePreset(TMainForm &form, const QString &name)
{
    QComboBox *list = form.PresetPanel->cbPresets;
    const int index = list->findText(name);
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// Closes the render window once its run has ended, as "Kapat" does.
void closeTheRenderWindowWhenDone(TMainForm &form)
{
    auto *poll = new QTimer(&form);
    QObject::connect(poll, &QTimer::timeout, &form, [poll] {
        auto *dialog = qobject_cast<TVideoRenderForm *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->runner() || !dialog->runner()->IsFinished())
            return;
        poll->stop();
        poll->deleteLater();
        dialog->accept();
    });
    poll->start(50);
}

// The render command of the entry with the window's settings, as
// `kalvesta-cli command --output` prints it: ffmpeg, "-y", the arguments and
// the output file, quoted for a shell.
QString RenderCommandLine(const TMainForm &form, const VideoEntry &entry, const QString &outputFolder)
{
    const Workspace &ws = form.workspace;
    const RenderSettings settings = form.CurrentRenderSettings();
    OutputNames names;
    names.Protect(entry.Caption);
    const QString output = names.Claim(outputFolder, entry.Caption, settings.cbExtension);
    const RenderCommand command = BuildRenderCommand(&entry, false, settings, ws.folders);
    return ShellLine(QStringList{ws.ToolPath(ws.tools.FFMpeg), QStringLiteral("-y")} + command.arguments +
                     QStringList{output});
}

bool presetScript(TMainForm &form, const QByteArray &role)
{
    const QString preset = qEnvironmentVariable("KALVESTA_STANDIN_PRESET");
    const int files = static_cast<int>(QApplication::arguments().size()) - 1;
    if (role == "preset-save") {
        RenderSettings settings = form.CurrentRenderSettings();
        for (const QString &assignment : qEnvironmentVariable("KALVESTA_STANDIN_SET").split(u';'))
            SetRenderSetting(settings, assignment, form.CurrentPictureItems());
        form.SettingsPages->SetSettings(settings);
        form.PresetPanel->askName = [preset](QWidget *, const QString &) { return preset; };
        form.PresetPanel->btnSavePreset->click();
    } else if (role == "preset-mark") {
        choosePreset(form, preset);
        form.PresetPanel->cbStartPreset->click();
    } else if (role == "settings") {
        for (const QString &line : WriteRenderSettings(form.CurrentRenderSettings()))
            printLine(QStringLiteral("setting\t") + line);
        printLine(QStringLiteral("chosen\t") + form.PresetPanel->ChosenPreset());
    } else if (role == "preset-render") {
        whenListed(form, files, [&form, preset] {
            choosePreset(form, preset);
            const VideoEntry entry = form.VideoList->Videos().EntryAt(0);
            const QString output = qEnvironmentVariable("KALVESTA_STANDIN_OUTPUT");
            printLine(QStringLiteral("command\t") + RenderCommandLine(form, entry, output));
            form.edOutputFolder->setText(output);
            pressStartInTheRenderWindow(form);
            closeTheRenderWindowWhenDone(form);
            form.actRender->trigger();
            form.close();
        });
        return true;
    } else {
        return false;
    }
    form.close();
    return true;
}

void script(TMainForm &form)
{
    const QByteArray role = qgetenv("KALVESTA_STANDIN");
    const int files = static_cast<int>(QApplication::arguments().size()) - 1;
    if (presetScript(form, role))
        return;
    if (role.startsWith("shot"))
        applyShotSettings(form);
    if (dialogShotScript(form, role))
        return;
    if (role == "list") {
        whenListed(form, qEnvironmentVariableIntValue("KALVESTA_STANDIN_COUNT"), [&form] {
            // The windows carry the program's own icon.
            if (!form.windowIcon().pixmap(32, 32).isNull())
                std::printf("icon\n");
            // The name as its bytes and the duration as the list shows it.
            const VideoListModel &videos = form.VideoList->Videos();
            for (int row = 0; row < videos.Count(); ++row)
                std::printf("%s\t%s\n", FileNameBytes(videos.EntryAt(row).Caption).constData(),
                            qPrintable(videos.index(row, VideoListModel::colDuration).data().toString()));
            std::fflush(stdout);
            form.close();
        });
    } else if (role == "render") {
        whenListed(form, files, [&form] {
            form.edOutputFolder->setText(qEnvironmentVariable("KALVESTA_STANDIN_OUTPUT"));
            pressStartInTheRenderWindow(form);
            form.actRender->trigger();
        });
    } else if (role == "shot-main") {
        whenListed(form, files, [&form] {
            form.VideoList->Videos().Select(0);
            form.RenderPageControl->setCurrentIndex(qEnvironmentVariableIntValue("KALVESTA_STANDIN_PAGE"));
            // Let the window lay itself out and paint once.
            QTimer::singleShot(300, &form, [&form] {
                saveShot(&form);
                form.close();
            });
        });
    } else if (role == "shot-stopped") {
        whenListed(form, files, [&form] {
            form.edOutputFolder->setText(qEnvironmentVariable("KALVESTA_STANDIN_OUTPUT"));
            pressStartInTheRenderWindow(form);
            shootTheStoppedRender(form);
            form.actRender->trigger();
        });
    } else if (role == "shot-render") {
        whenListed(form, files, [&form] {
            form.edOutputFolder->setText(qEnvironmentVariable("KALVESTA_STANDIN_OUTPUT"));
            pressStartInTheRenderWindow(form);
            shootTheRunningRender(form);
            form.actRender->trigger();
        });
    } else if (role == "preview") {
        whenListed(form, files, [&form] {
            form.VideoList->Videos().Select(0);
            form.actRenderPreview->trigger();
        });
    }
}

} // namespace

int main(int argc, char *argv[])
{
    const QByteArray role = qgetenv("KALVESTA_STANDIN");
    // The list role reads what the program tells the user, one line each.
    if (role == "list")
        SetMsgDlgResponder([](TMsgDlgType, const QString &text) {
            std::printf("message\t%s\n",
                        QString(text).replace(u'\n', QStringLiteral(" | ")).toUtf8().constData());
            std::fflush(stdout);
            return int(mrYes);
        });
    // From the start: a start preset that cannot be read is told while the
    // main window is made.
    if (role.startsWith("preset") || role == "settings")
        SetMsgDlgResponder([](TMsgDlgType, const QString &text) {
            printLine(QStringLiteral("message\t") + QString(text).replace(u'\n', u' '));
            return int(mrYes);
        });
    return RunKalvesta(argc, argv, script);
}
