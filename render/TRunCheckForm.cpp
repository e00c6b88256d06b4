/*
 * Shows a modal dialog with what a check found before a run, asks what to do about outputs that
 * already exist, and returns the answer. AskRunCheck hands over the jobs, the findings and an
 * estimate function, and must call PrepareForm before exec, since the constructor only builds the
 * widgets. PrepareForm turns that data into rows, captions and visible parts, then sizes the
 * window to the screen. The checked button of FChoices is the one store of the choice:
 * FillEstimate reads it for the planned names and sizes, and Decision reads it after the dialog
 * has closed.
 */
#include "render/TRunCheckForm.h"

#include "base/WindowPlacement.h"
#include "tools/FileNameCodec.h"
#include "videolist/MediaProbe.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
namespace Caption {
const QString title = QStringLiteral("Başlatmadan Önce");
const QString intro = QStringLiteral("Videolara başlamadan önce bakıldı ve şunlar bulundu:");
const QString columnVideo = QStringLiteral("Video");
const QString columnFinding = QStringLiteral("Durum");
// Used twice for a row: %1 takes the bare file name in the cell and the whole path in its tooltip.
const QString existing = QStringLiteral("Çıktı dosyası zaten var: %1");
const QString existingReadOnly = QStringLiteral("Çıktı dosyası zaten var ve salt okunur: %1");
const QString existingGroup = QStringLiteral("Aynı adlı çıktı dosyası olan videolar (%1)");
const QString overwrite = QStringLiteral("Üzerine Yaz");
const QString rename = QStringLiteral("Yeni Ad Ver");
const QString skip = QStringLiteral("Atla");
// Not "Atla" again: this one leaves out the entries that cannot run and starts the others.
const QString startWithout = QStringLiteral("Sorunsuzları Başlat");
const QString readOnly =
    QStringLiteral("Salt okunur dosyaların üzerine yazılmaz: \"Üzerine Yaz\" seçilse de onlara "
                   "yeni ad (\" (2)\" …) verilir.");
const QString problems = QStringLiteral("%1 video işlenemez. \"Sorunsuzları Başlat\" bu videoları bırakıp "
                                        "gerisini işler, \"İptal\" hiçbirini işlemez.");
const QString estimate = QStringLiteral("Çıkacak dosyalar:");
const QString totalLine = QStringLiteral("%1: %2, %3 — %4: %5");
const QString start = QStringLiteral("Başlat");
const QString cancel = QStringLiteral("İptal");
} // namespace Caption

constexpr int listMinimumWidth = 560;
// Limits the minimum height PrepareForm asks for, not the rows listed; further rows are reached by
// scrolling or a taller window.
constexpr int listRowsShown = 8;
constexpr int estimateRowsShown = 5;
// The names take at most this share of the list's width; the reasons the rest.
constexpr double nameShare = 0.4;
// What a window manager's border and title may take.
constexpr int frameAllowance = 40;

// The names stay on one line, cut in their middle; the reasons wrap at the
// width their column has, and their rows are as tall as that needs.
class FindingDelegate : public QStyledItemDelegate
{
public:
    // The view is also the QObject parent, so it deletes the delegate and m_view needs no owner of
    // its own.
    explicit FindingDelegate(QTreeView *view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem wrapped = option;
        // The base class wraps at the width of the option's rectangle, so it gets the column's
        // current width; the huge height leaves the number of lines open. In a 300 pixel column a
        // reason 700 pixels long needs at least three lines, and the row grows to hold them.
        wrapped.rect = QRect(0, 0, m_view->columnWidth(index.column()), QWIDGETSIZE_MAX);
        return QStyledItemDelegate::sizeHint(wrapped, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The base call copies the index's data into the option, and both measuring and painting
        // pass through here. Taking the flag off for column 0 therefore keeps a name's height and
        // its drawing in step; with it on, a long name would wrap instead of being cut.
        if (index.column() == 0)
            option->features &= ~QStyleOptionViewItem::WrapText;
    }

private:
    QTreeView *m_view;
};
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
    // A long name is cut in its middle (the whole path is its tooltip) and a
    // long reason wraps: the reason is never pushed out of sight.
    lvFindings->setWordWrap(true);
    lvFindings->setTextElideMode(Qt::ElideMiddle);
    lvFindings->setItemDelegate(new FindingDelegate(lvFindings));
    // Uniform heights would give each row the height of the first and cut off reasons that wrap to
    // more lines.
    lvFindings->setUniformRowHeights(false);
    // With no sideways scrolling the columns must fit the viewport, which FitColumns and the
    // stretched last section see to.
    lvFindings->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lvFindings->setMinimumWidth(listMinimumWidth);
    lvFindings->header()->setStretchLastSection(true);
    // Interactive lets FitColumns set this width in code and the user drag it; the stretched
    // reason column takes whatever is left.
    lvFindings->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    // Rows are as tall as their reasons wrap at the column's new width.
    connect(lvFindings->header(), &QHeaderView::sectionResized, lvFindings, &QTreeView::doItemsLayout);
    // Must run before initEstimate, which connects to the FChoices group created here.
    initExistingChoice();
    lblProblems = new QLabel(this);
    lblProblems->setWordWrap(true);
    initEstimate();
    btnGo = new QPushButton(this);
    btnGo->setObjectName(QStringLiteral("btnGo"));
    // Enter accepts the dialog, and with the choice left untouched that answers Rename, not
    // Overwrite.
    btnGo->setDefault(true);
    btnCancel = new QPushButton(Caption::cancel, this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnGo);
    buttons->addWidget(btnCancel);
    layout->addWidget(lblIntro);
    // Both lists have stretch 1, so they share the extra height when the window grows while the
    // labels and buttons keep theirs.
    layout->addWidget(lvFindings, 1);
    layout->addWidget(gbExisting);
    layout->addWidget(lblProblems);
    layout->addWidget(lblEstimate);
    layout->addWidget(lvEstimate, 1);
    layout->addWidget(lblTotal);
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
    // A button group is exclusive by default, so once one button is checked, one stays checked and
    // checkedId is a valid choice.
    FChoices = new QButtonGroup(this);
    // The ids are the enum's own values, so checkedId can be cast straight back to ExistingChoice;
    // a new choice needs its id given here too.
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

void TRunCheckForm::initEstimate()
{
    lblEstimate = new QLabel(Caption::estimate, this);
    lvEstimate = new QTreeWidget(this);
    lvEstimate->setObjectName(QStringLiteral("lvEstimate"));
    lvEstimate->setHeaderLabels({EstimateCaption::output, EstimateCaption::length, EstimateCaption::size});
    lvEstimate->setRootIsDecorated(false);
    lvEstimate->setSelectionMode(QAbstractItemView::NoSelection);
    lvEstimate->setTextElideMode(Qt::ElideMiddle);
    lvEstimate->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The numbers keep their width; the names take the rest, cut in their middle.
    QHeaderView *header = lvEstimate->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setWordWrap(true);
    lblTotal->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The names follow the choice for taken names.
    connect(FChoices, &QButtonGroup::idClicked, this, &TRunCheckForm::FillEstimate);
}

// Rebuilds the estimate for the checked choice. PrepareForm makes the first call, as idClicked
// comes from clicks and not from setChecked; after that each click asks for the whole estimate
// again. With no estimate function the list and its labels are hidden and nothing is computed.
void TRunCheckForm::FillEstimate()
{
    lblEstimate->setVisible(bool(Estimate));
    lvEstimate->setVisible(bool(Estimate));
    lblTotal->setVisible(bool(Estimate));
    lvEstimate->clear();
    if (!Estimate)
        return;
    const RunEstimate estimate = Estimate(ExistingChoice(FChoices->checkedId()));
    for (const JobEstimate &job : estimate.jobs) {
        // Giving the tree as parent appends the row and makes the tree its owner, so clear deletes
        // it.
        auto *item =
            new QTreeWidgetItem(lvEstimate, {FileNameForDisplay(QFileInfo(job.outputPath).fileName()),
                                             DurationText(job.seconds), EstimateSizeText(job.size)});
        item->setToolTip(0, FileNameForDisplay(job.outputPath));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    // All five values go into one arg call, which replaces the markers in a single pass: a percent
    // sign inside a value is not taken for a marker.
    QString total =
        Caption::totalLine.arg(EstimateCaption::total, DurationText(estimate.totalSeconds),
                               EstimateSizeText(estimate.totalBytes, estimate.approximate),
                               EstimateCaption::freeSpace, EstimateSizeText(estimate.freeBytes, false));
    if (estimate.ExceedsFreeSpace())
        total += u'\n' + ExceedsFreeSpaceText(estimate);
    lblTotal->setText(total);
}

// Lists the problems first, then the existing outputs. A job found in both gets a row for each,
// which is why PrepareForm adds the two counts.
void TRunCheckForm::FillFindings()
{
    lvFindings->clear();
    // The names fit the list; the whole paths show in the tooltips.
    const auto add = [this](int job, const QString &text, const QString &tip) {
        // An index outside the list yields a default job here instead of reading past its end.
        const QString source = Jobs.value(job).sourcePath;
        auto *item =
            new QTreeWidgetItem(lvFindings, {FileNameForDisplay(QFileInfo(source).fileName()), text});
        item->setToolTip(0, FileNameForDisplay(source));
        item->setToolTip(1, tip);
        // A row is as tall as its wrapped reason, so top alignment keeps the name beside the
        // reason's first line.
        item->setTextAlignment(0, Qt::AlignLeft | Qt::AlignTop);
        item->setTextAlignment(1, Qt::AlignLeft | Qt::AlignTop);
    };
    // The const view keeps the loop from detaching, and so copying, a shared list.
    for (const EntryProblem &problem : std::as_const(Findings.problems))
        add(problem.job, problem.reason, problem.reason);
    for (const ExistingOutput &output : std::as_const(Findings.existing)) {
        const QString &text = output.replaceable ? Caption::existing : Caption::existingReadOnly;
        add(output.job, text.arg(FileNameForDisplay(QFileInfo(output.path).fileName())),
            text.arg(FileNameForDisplay(output.path)));
    }
}

// The names get what they need up to their share of the list; the reasons
// the rest, however long a name is.
void TRunCheckForm::FitColumns()
{
    const int room = lvFindings->viewport()->width();
    // The header's caption sets the least width wanted, so an empty list still has a sensible
    // column.
    int names = lvFindings->header()->sectionSizeHint(0);
    for (int row = 0; row < lvFindings->topLevelItemCount(); ++row)
        names = qMax(names, lvFindings->sizeHintForIndex(lvFindings->model()->index(row, 0)).width());
    // In a viewport 600 pixels wide the cap is 240: names needing 150 get 150, names needing 400
    // get 240 and are cut.
    lvFindings->setColumnWidth(0, qMin(names, int(room * nameShare)));
    // The sectionResized signal comes only when a width changes; this call lays the rows out again
    // in any case.
    lvFindings->doItemsLayout();
}

void TRunCheckForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FitColumns();
}

// The order matters: the rows must exist before they are counted and measured, the minimum heights
// must be set before the window is sized, and the columns can be fitted only to the final width.
void TRunCheckForm::PrepareForm()
{
    FillFindings();
    FillEstimate();
    const bool anyExisting = !Findings.existing.isEmpty();
    const bool anyReadOnly = std::any_of(Findings.existing.begin(), Findings.existing.end(),
                                         [](const ExistingOutput &output) { return !output.replaceable; });
    gbExisting->setTitle(Caption::existingGroup.arg(Findings.existing.size()));
    gbExisting->setVisible(anyExisting);
    lblReadOnly->setVisible(anyReadOnly);
    const bool anyProblem = !Findings.problems.isEmpty();
    lblProblems->setText(Caption::problems.arg(Findings.problems.size()));
    lblProblems->setVisible(anyProblem);
    btnGo->setText(anyProblem ? Caption::startWithout : Caption::start);
    // An empty list has no first row to measure, so 20 pixels stand in. The estimate list below
    // uses this height as well.
    const int rowHeight = lvFindings->sizeHintForRow(0) > 0 ? lvFindings->sizeHintForRow(0) : 20;
    // Three problems and two existing outputs ask for five rows plus one spare; twenty findings
    // count as eight, plus the spare.
    const int rows = std::min<int>(listRowsShown, Findings.problems.size() + Findings.existing.size());
    const QScreen *screen = this->screen();
    const QSize room = screen ? screen->availableGeometry().size() - QSize(frameAllowance, frameAllowance)
                              : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // A small screen gets a shorter list, which scrolls.
    lvFindings->setMinimumHeight(
        qMin(lvFindings->header()->sizeHint().height() + (rows + 1) * rowHeight, room.height() / 3));
    const int estimateRows = std::min<int>(estimateRowsShown, lvEstimate->topLevelItemCount());
    lvEstimate->setMinimumHeight(
        qMin(lvEstimate->header()->sizeHint().height() + (estimateRows + 1) * rowHeight, room.height() / 4));
    adjustSize();
    // The size wanted by the contents may exceed the screen, so it is cut to the available area
    // less the frame allowance.
    resize(size().boundedTo(room));
    FitColumns();
    CentreOnScreen(*this);
}

// Empty unless the dialog was accepted, so Cancel and Escape both mean no run. When no output
// existed the choice was hidden, and accepting returns the preset Rename.
std::optional<ExistingChoice> TRunCheckForm::Decision() const
{
    if (result() != QDialog::Accepted)
        return std::nullopt;
    return ExistingChoice(FChoices->checkedId());
}

// Blocks until the dialog closes. The estimate function is called before it shows and again on
// clicks, so whatever it refers to must live until this returns.
std::optional<ExistingChoice> AskRunCheck(const QList<RenderJob> &jobs, const RunFindings &findings,
                                          const std::function<RunEstimate(ExistingChoice)> &estimate,
                                          QWidget *parent)
{
    TRunCheckForm form(parent);
    form.Jobs = jobs;
    form.Findings = findings;
    form.Estimate = estimate;
    form.PrepareForm();
    form.exec();
    return form.Decision();
}
