#include "render/TRunCheckForm.h"

#include "base/WindowPlacement.h"
#include "tools/FileNameCodec.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
namespace Caption {
const QString title = QStringLiteral("Başlatmadan Önce");
const QString intro = QStringLiteral("Videolara başlamadan önce bakıldı ve şunlar bulundu:");
const QString columnVideo = QStringLiteral("Video");
const QString columnFinding = QStringLiteral("Durum");
const QString existing = QStringLiteral("Çıktı dosyası zaten var: %1");
const QString existingReadOnly = QStringLiteral("Çıktı dosyası zaten var ve salt okunur: %1");
const QString existingGroup = QStringLiteral("Aynı adlı çıktı dosyası olan videolar (%1)");
const QString overwrite = QStringLiteral("Üzerine Yaz");
const QString rename = QStringLiteral("Yeni Ad Ver");
const QString skip = QStringLiteral("Atla");
const QString readOnly =
    QStringLiteral("Salt okunur dosyaların üzerine yazılmaz: \"Üzerine Yaz\" seçilse de onlara "
                   "yeni ad (\" (2)\" …) verilir.");
const QString problems = QStringLiteral("%1 video işlenemez. \"Atla\" bu videoları bırakıp gerisini işler, "
                                        "\"İptal\" hiçbirini işlemez.");
const QString start = QStringLiteral("Başlat");
const QString cancel = QStringLiteral("İptal");
} // namespace Caption

constexpr int listMinimumWidth = 560;
constexpr int listRowsShown = 8;
} // namespace

TRunCheckForm::TRunCheckForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RunCheckForm"));
    setWindowTitle(Caption::title);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    lblIntro = new QLabel(Caption::intro, this);
    lvFindings = new QTreeWidget(this);
    lvFindings->setObjectName(QStringLiteral("lvFindings"));
    lvFindings->setHeaderLabels({Caption::columnVideo, Caption::columnFinding});
    lvFindings->setRootIsDecorated(false);
    lvFindings->setSelectionMode(QAbstractItemView::NoSelection);
    lvFindings->setWordWrap(true);
    lvFindings->setMinimumWidth(listMinimumWidth);
    lvFindings->header()->setStretchLastSection(true);
    initExistingChoice();
    lblProblems = new QLabel(this);
    lblProblems->setWordWrap(true);
    btnGo = new QPushButton(this);
    btnGo->setObjectName(QStringLiteral("btnGo"));
    btnGo->setDefault(true);
    btnCancel = new QPushButton(Caption::cancel, this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnGo);
    buttons->addWidget(btnCancel);
    layout->addWidget(lblIntro);
    layout->addWidget(lvFindings, 1);
    layout->addWidget(gbExisting);
    layout->addWidget(lblProblems);
    layout->addLayout(buttons);
    connect(btnGo, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TRunCheckForm::initExistingChoice()
{
    gbExisting = new QGroupBox(this);
    rbOverwrite = new QRadioButton(Caption::overwrite, gbExisting);
    rbOverwrite->setObjectName(QStringLiteral("rbOverwrite"));
    rbRename = new QRadioButton(Caption::rename, gbExisting);
    rbRename->setObjectName(QStringLiteral("rbRename"));
    rbSkip = new QRadioButton(Caption::skip, gbExisting);
    rbSkip->setObjectName(QStringLiteral("rbSkip"));
    lblReadOnly = new QLabel(Caption::readOnly, gbExisting);
    lblReadOnly->setWordWrap(true);
    FChoices = new QButtonGroup(this);
    FChoices->addButton(rbOverwrite, int(ExistingChoice::Overwrite));
    FChoices->addButton(rbRename, int(ExistingChoice::Rename));
    FChoices->addButton(rbSkip, int(ExistingChoice::Skip));
    // Nothing the user has is lost unless they ask for it.
    rbRename->setChecked(true);
    auto *choices = new QHBoxLayout;
    for (QRadioButton *button : {rbOverwrite, rbRename, rbSkip})
        choices->addWidget(button);
    choices->addStretch(1);
    auto *box = new QVBoxLayout(gbExisting);
    box->addLayout(choices);
    box->addWidget(lblReadOnly);
}

void TRunCheckForm::FillFindings()
{
    lvFindings->clear();
    // The names fit the list; the whole paths show in the tooltips.
    const auto add = [this](int job, const QString &text, const QString &tip) {
        const QString source = Jobs.value(job).sourcePath;
        auto *item =
            new QTreeWidgetItem(lvFindings, {FileNameForDisplay(QFileInfo(source).fileName()), text});
        item->setToolTip(0, FileNameForDisplay(source));
        item->setToolTip(1, tip);
    };
    for (const EntryProblem &problem : std::as_const(Findings.problems))
        add(problem.job, problem.reason, problem.reason);
    for (const ExistingOutput &output : std::as_const(Findings.existing)) {
        const QString &text = output.replaceable ? Caption::existing : Caption::existingReadOnly;
        add(output.job, text.arg(FileNameForDisplay(QFileInfo(output.path).fileName())),
            text.arg(FileNameForDisplay(output.path)));
    }
    lvFindings->resizeColumnToContents(0);
}

void TRunCheckForm::PrepareForm()
{
    FillFindings();
    const bool anyExisting = !Findings.existing.isEmpty();
    const bool anyReadOnly = std::any_of(Findings.existing.begin(), Findings.existing.end(),
                                         [](const ExistingOutput &output) { return !output.replaceable; });
    gbExisting->setTitle(Caption::existingGroup.arg(Findings.existing.size()));
    gbExisting->setVisible(anyExisting);
    lblReadOnly->setVisible(anyReadOnly);
    const bool anyProblem = !Findings.problems.isEmpty();
    lblProblems->setText(Caption::problems.arg(Findings.problems.size()));
    lblProblems->setVisible(anyProblem);
    btnGo->setText(anyProblem ? Caption::skip : Caption::start);
    const int rowHeight = lvFindings->sizeHintForRow(0) > 0 ? lvFindings->sizeHintForRow(0) : 20;
    const int rows = std::min<int>(listRowsShown, Findings.problems.size() + Findings.existing.size());
    lvFindings->setMinimumHeight(lvFindings->header()->sizeHint().height() + (rows + 1) * rowHeight);
    adjustSize();
    CentreOnScreen(*this);
}

std::optional<ExistingChoice> TRunCheckForm::Decision() const
{
    if (result() != QDialog::Accepted)
        return std::nullopt;
    return ExistingChoice(FChoices->checkedId());
}

std::optional<ExistingChoice> AskRunCheck(const QList<RenderJob> &jobs, const RunFindings &findings,
                                          QWidget *parent)
{
    TRunCheckForm form(parent);
    form.Jobs = jobs;
    form.Findings = findings;
    form.PrepareForm();
    form.exec();
    return form.Decision();
}
