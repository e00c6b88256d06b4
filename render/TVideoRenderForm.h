#pragma once

#include "render/RenderBatch.h"
#include "render/RenderJobRunner.h"
#include "render/RunOverview.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLocale>
#include <functional>
#include <memory>

class FolderOpener;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeView;

// The render window: one log row per job, "Başlat" runs them one after another,
// "Durdur" stops, and the same button then reads "Kapat". Selecting a failed
// row shows why it failed in the pane below the list. A line under the list
// and the window title show the whole run; after it a button opens the
// output folder, and "Yeniden Dene" runs the failed, stopped and skipped
// jobs again in the same window.
class TVideoRenderForm : public QDialog
{
    Q_OBJECT
public:
    // A click on "Kapat" this soon after the run's end is taken for a late
    // "Durdur" and ignored, so it cannot close the results unseen.
    static constexpr int closeGuardMs = 500;

    explicit TVideoRenderForm(QWidget *parent = nullptr);

    // What the desktop notification at a run's end says: the jobs that ran to
    // their end, then each other end state the run has, counted and named as
    // the command line's summary names them ("7 video işlendi, 1 uyarı,
    // 1 eksik, 1 hata, 2 atlandı").
    static QString NotificationText(const RenderJobModel &model);
    // The texts of the messages it shows, each "%1" unfilled.
    static QStringList MessageTexts();

    // Set by the opener before PrepareForm.
    RenderBatch Batch;
    Workspace workspace;
    RenderJobRunner::ToolCheck checkFile;
    int parallelJobs = 1; // "Aynı Anda"

    // Fills one row per job and makes the window ready to run them.
    void PrepareForm();
    void btnStartClick();
    void btnFinishClick();
    void btnOpenFolderClick();
    void btnRetryClick();
    // The program is ending (a stop signal): every running job is stopped and
    // the window closes once the run is over, at once when none runs.
    void StopAndClose();
    // Gives the time columns room for their texts in the locale's long time
    // format (12-hour ones included) and the other columns for theirs.
    void FitColumns(const QLocale &locale = QLocale::system());

    RenderJobRunner *runner() const { return m_runner; }
    // The run at this moment, as the line under the list shows it.
    RunSummary Summary() const;

    // Tells the desktop that the window wants attention, after a run at least
    // this long that ended while the window was not active; tests count instead.
    std::function<void(QWidget *window)> alert;
    // Sends the desktop notification with this text at the same moment.
    std::function<void(const QString &text)> notify;
    qint64 alertAfterMs = RunOverview::alertAfterMs;

    QTreeView *LogListView;
    QLabel *lblOverview;
    QPlainTextEdit *edDetails;
    QPushButton *btnOpenFolder;
    QPushButton *btnRetry;
    QPushButton *btnStart;
    QPushButton *btnFinish;
    FolderOpener *OutputFolderOpener;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void showEvent(QShowEvent *event) override;

private:
    void initLogListView();
    void initDetails();
    void SetActiveRow(int index);
    void ShowDetails();
    void initOverview();
    void initButtons();
    void StartRun(void (RenderJobRunner::*run)());
    void RunFinished();
    void RunEnded();
    void TellTheDesktop(qint64 runMs);
    bool Running() const;
    qint64 RunMs() const;
    void ShowOverview();

    RenderJobRunner *m_runner = nullptr;
    QElapsedTimer m_endedAt;
    bool m_closeWhenEnded = false;
    std::unique_ptr<RunOverview> m_overview;
    QElapsedTimer m_runClock; // runs while jobs run
    qint64 m_runMs = 0;       // the time the window's jobs ran before this pass
    QTimer *m_tick;
    QLocale m_columnLocale = QLocale::system();
};
