#pragma once

#include "RenderJobRunner.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The render window: one log row per job, "Başlat" runs them one after another,
// "Durdur" stops, and the same button then reads "Kapat".
class TVideoRenderForm : public QDialog
{
    Q_OBJECT
public:
    explicit TVideoRenderForm(QWidget *parent = nullptr);

    // Set by the opener before PrepareForm.
    QList<RenderJob> RenderList;
    Workspace workspace;
    RenderTarget target;
    RenderJobRunner::ToolCheck checkFile;

    // Fills one row per job and makes the window ready to run them.
    void PrepareForm();
    void btnStartClick();
    void btnFinishClick();

    RenderJobRunner *runner() const { return m_runner; }

    QTreeWidget *LogListView;
    QPushButton *btnStart;
    QPushButton *btnFinish;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void showEvent(QShowEvent *event) override;

private:
    void initLogListView();
    void ShowRow(int index);
    void SetActiveRow(int index);
    void RunJobs();

    RenderJobRunner *m_runner = nullptr;
    bool m_closeWhenDone = false;
};
