#pragma once

#include "RenderBatch.h"
#include "RenderJobRunner.h"

#include <QDialog>
#include <QElapsedTimer>

class QPlainTextEdit;
class QPushButton;
class QTreeView;

// The render window: one log row per job, "Başlat" runs them one after another,
// "Durdur" stops, and the same button then reads "Kapat". Selecting a failed
// row shows why it failed in the pane below the list.
class TVideoRenderForm : public QDialog
{
    Q_OBJECT
public:
    // A click on "Kapat" this soon after the run's end is taken for a late
    // "Durdur" and ignored, so it cannot close the results unseen.
    static constexpr int closeGuardMs = 500;

    explicit TVideoRenderForm(QWidget *parent = nullptr);

    // Set by the opener before PrepareForm.
    RenderBatch Batch;
    Workspace workspace;
    RenderJobRunner::ToolCheck checkFile;

    // Fills one row per job and makes the window ready to run them.
    void PrepareForm();
    void btnStartClick();
    void btnFinishClick();

    RenderJobRunner *runner() const { return m_runner; }

    QTreeView *LogListView;
    QPlainTextEdit *edDetails;
    QPushButton *btnStart;
    QPushButton *btnFinish;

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
    void RunJobs();
    void RunEnded();
    bool Running() const;

    RenderJobRunner *m_runner = nullptr;
    QElapsedTimer m_endedAt;
};
