#pragma once

#include "render/RunCheck.h"
#include "render/RunEstimate.h"

#include <QDialog>
#include <functional>
#include <optional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// What "Başlat" found before a run, in one small window: every entry that
// cannot give an output with its reason, every output name already taken.
// For taken names the user chooses "Üzerine Yaz", "Yeni Ad Ver" or "Atla";
// with entries that cannot run the window closes with "Sorunsuzları Başlat"
// (the run goes on without them) or "İptal" (nothing runs), otherwise with
// "Başlat" or "İptal". Below, what the run will write: each output under the
// name it gets with the choice made, its length and estimated size, the
// total and the room left in the output folder.
class TRunCheckForm : public QDialog
{
    Q_OBJECT
public:
    explicit TRunCheckForm(QWidget *parent = nullptr);

    // Set by the opener before PrepareForm: the jobs of the run and what was found.
    QList<RenderJob> Jobs;
    RunFindings Findings;
    // What the run writes with a choice about taken names (the names follow
    // the choice); none shows no estimate.
    std::function<RunEstimate(ExistingChoice)> Estimate;

    void PrepareForm();
    // After the window closed: the choice for taken names, or none when the
    // run is called off.
    std::optional<ExistingChoice> Decision() const;

    QLabel *lblIntro;
    QTreeWidget *lvFindings;
    QGroupBox *gbExisting;
    QRadioButton *rbOverwrite;
    QRadioButton *rbRename;
    QRadioButton *rbSkip;
    QLabel *lblReadOnly;
    QLabel *lblProblems;
    QLabel *lblEstimate;
    QTreeWidget *lvEstimate;
    QLabel *lblTotal;
    QPushButton *btnGo;
    QPushButton *btnCancel;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void FitColumns();
    void initExistingChoice();
    void FillFindings();
    void initEstimate();
    void FillEstimate();
    QButtonGroup *FChoices;
};

// Shows the window modally over parent; the choice, or none for "İptal".
std::optional<ExistingChoice> AskRunCheck(const QList<RenderJob> &jobs, const RunFindings &findings,
                                          const std::function<RunEstimate(ExistingChoice)> &estimate,
                                          QWidget *parent);
