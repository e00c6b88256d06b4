/*
 * Lays out the render window by hand and drives one RenderJobRunner through it. PrepareForm builds
 * the runner from Batch, and until then the start, retry and stop clicks do nothing. Both start
 * and retry go through StartRun; the runner's signals then move the selection and refresh the
 * details pane and the overview line, until RunEnded settles the clock and the buttons. The time
 * of a pass is read from m_runClock while it runs and added to m_runMs at its end, so a retry
 * continues the elapsed time. While jobs run, closing is refused.
 */
#include "render/TVideoRenderForm.h"

#include "base/ErrorReport.h"
#include "base/MsgDlg.h"
#include "base/WindowPlacement.h"
#include "render/DesktopNotification.h"
#include "render/FolderOpener.h"
#include "render/RenderProgress.h"
#include "render/RenderRowDelegate.h"
#include "render/RenderTimeText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QTreeView>

namespace {
namespace Caption {
const QString title = QStringLiteral("Video Render");
const QString start = QStringLiteral("Başlat");
const QString stop = QStringLiteral("Durdur");
const QString close = QStringLiteral("Kapat");
const QString outputFolderMissing = QStringLiteral("Çıkış klasörü bulunamadı.");
// Only %1 is filled; the percent sign after it stays as text, so 40 gives "Video Render (40%)".
const QString titleWithPercent = QStringLiteral("Video Render (%1%)");
const QString openFolder = QStringLiteral("Klasörü Aç");
const QString retry = QStringLiteral("Yeniden Dene");
const QString notificationTitle = QStringLiteral("Kalvesta");
const QString notificationBody = QStringLiteral("%1 video işlendi");
const QString notificationCount = QStringLiteral(", %1 %2");
const QString done = QStringLiteral("Tamamlanan: %1 / %2");
const QString left = QStringLiteral("Kalan: %1");
const QString elapsed = QStringLiteral("Geçen süre: %1");
const QString remaining = QStringLiteral("Tahmini kalan süre: %1");
const QString separator = QStringLiteral("     ");
} // namespace Caption

// The list ends at 8 + 233 = 241, so the overview starts 6 below it. From there the details start
// at 247 + 18 + 4 = 269 and the buttons at 269 + 96 + 6 = 371.
constexpr int overviewTop = 247;
constexpr int overviewHeight = 18;
constexpr int detailsTop = overviewTop + overviewHeight + 4;
constexpr int detailsHeight = 96;
constexpr int buttonsTop = detailsTop + detailsHeight + 6;
constexpr int tickMs = 1000;

// Gives 0 for an empty list, which leaves a column's width to its caption.
int widest(const QFontMetrics &metrics, const QStringList &texts)
{
    int width = 0;
    for (const QString &text : texts)
        width = qMax(width, metrics.horizontalAdvance(text));
    return width;
}

// How many jobs ended well, failed, are left, and then each other way a job
// ended, named as its rows say it ("Durduruldu", "Atlandı"), when there are any.
QString OverviewText(const RenderJobModel &model, const RunSummary &summary, bool started)
{
    using State = RenderRow::State;
    QStringList parts{Caption::done.arg(model.CountInState(State::Succeeded)).arg(model.Count()),
                      RenderJobModel::Look(State::Failed).countLabel.arg(model.CountInState(State::Failed)),
                      Caption::left.arg(summary.left)};
    for (const RenderStateLook &look : RenderJobModel::Looks()) {
        // These two are already in the fixed parts above, where they show even at 0; the other
        // states appear only when counted, and one with an empty countLabel stays out.
        const bool named = look.state == State::Succeeded || look.state == State::Failed;
        const int count = model.CountInState(look.state);
        if (!named && !look.countLabel.isEmpty() && count > 0)
            parts << look.countLabel.arg(count);
    }
    if (started)
        parts << Caption::elapsed.arg(ElapsedText(summary.elapsedMs));
    if (summary.remainingMs)
        parts << Caption::remaining.arg(ElapsedText(*summary.remainingMs));
    return parts.join(Caption::separator);
}
} // namespace

// The buttons have to exist before the size is fixed, because the height is taken from btnStart:
// 371 + 25 + 5 = 401.
TVideoRenderForm::TVideoRenderForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VideoRenderForm"));
    setWindowTitle(Caption::title);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setModal(true);
    initLogListView();
    initOverview();
    initDetails();
    initButtons();
    setFixedSize(720, btnStart->geometry().bottom() + 1 + 5);
}

QString TVideoRenderForm::NotificationText(const RenderJobModel &model)
{
    QString text = Caption::notificationBody.arg(model.FinishedCount());
    // Succeeded gets no part of its own because the text already opens with the finished count;
    // end states without a job are left out.
    for (const RenderRow::State state : RenderJobModel::EndStates()) {
        const int count = model.CountInState(state);
        if (state != RenderRow::State::Succeeded && count > 0)
            text += Caption::notificationCount.arg(count).arg(RenderJobModel::StateWord(state).toLower());
    }
    return text;
}

QStringList TVideoRenderForm::MessageTexts()
{
    return {Caption::outputFolderMissing, FolderOpener::NoAnswerText(QStringLiteral("%1"))};
}

void TVideoRenderForm::initButtons()
{
    btnOpenFolder = new QPushButton(Caption::openFolder, this);
    btnOpenFolder->setObjectName(QStringLiteral("btnOpenFolder"));
    btnOpenFolder->setGeometry(8, buttonsTop, 110, 25);
    btnOpenFolder->setVisible(false);
    connect(btnOpenFolder, &QPushButton::clicked, this, &TVideoRenderForm::btnOpenFolderClick);
    btnRetry = new QPushButton(Caption::retry, this);
    btnRetry->setObjectName(QStringLiteral("btnRetry"));
    // The three right-hand buttons keep gaps of 6 and end flush with the list: 430 + 110 + 6 =
    // 546, 546 + 75 + 6 = 627, 627 + 75 = 702 = 8 + 694.
    btnRetry->setGeometry(430, buttonsTop, 110, 25);
    btnRetry->setVisible(false);
    connect(btnRetry, &QPushButton::clicked, this, &TVideoRenderForm::btnRetryClick);
    btnStart = new QPushButton(Caption::start, this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnStart->setGeometry(546, buttonsTop, 75, 25);
    // The window opens ready to run: Enter starts it.
    btnStart->setDefault(true);
    // One button for both "Durdur" and "Kapat": StartRun and RunFinished switch its caption, while
    // btnFinishClick decides by the runner's state, not by the text.
    btnFinish = new QPushButton(Caption::stop, this);
    btnFinish->setObjectName(QStringLiteral("btnFinish"));
    btnFinish->setGeometry(627, buttonsTop, 75, 25);
    btnFinish->setEnabled(false);
    connect(btnStart, &QPushButton::clicked, this, &TVideoRenderForm::btnStartClick);
    connect(btnFinish, &QPushButton::clicked, this, &TVideoRenderForm::btnFinishClick);
}

void TVideoRenderForm::initLogListView()
{
    LogListView = new QTreeView(this);
    LogListView->setObjectName(QStringLiteral("LogListView"));
    LogListView->setGeometry(8, 8, 694, 233);
    LogListView->setRootIsDecorated(false);
    LogListView->setItemsExpandable(false);
    // The view then measures one row and uses its height for the rest, so the delegate must not
    // give rows different heights.
    LogListView->setUniformRowHeights(true);
    LogListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LogListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    LogListView->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view does not take ownership of a delegate; passing it as the parent is what deletes it.
    LogListView->setItemDelegate(new RenderRowDelegate(LogListView));
    // The selection stays drawn when the list loses focus.
    QPalette palette = LogListView->palette();
    palette.setBrush(QPalette::Inactive, QPalette::Highlight,
                     palette.brush(QPalette::Active, QPalette::Highlight));
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                     palette.brush(QPalette::Active, QPalette::HighlightedText));
    LogListView->setPalette(palette);

    QHeaderView *header = LogListView->header();
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    // The spare width goes to the file column, which FitColumns sets to stretch.
    header->setStretchLastSection(false);
}

void TVideoRenderForm::initOverview()
{
    lblOverview = new QLabel(this);
    lblOverview->setObjectName(QStringLiteral("lblOverview"));
    lblOverview->setGeometry(8, overviewTop, 694, overviewHeight);
    // Set here so that an owner can replace both after construction. An empty notify turns the
    // notification off; alert is called unchecked and has to stay callable.
    alert = [](QWidget *window) { QApplication::alert(window); };
    notify = [](const QString &text) { SendDesktopNotification(Caption::notificationTitle, text); };
    // Makes the elapsed time move on each second even when no row changes; it runs only during a
    // pass.
    m_tick = new QTimer(this);
    m_tick->setInterval(tickMs);
    connect(m_tick, &QTimer::timeout, this, &TVideoRenderForm::ShowOverview);
    OutputFolderOpener = new FolderOpener(this);
    // Told after the opener's own signal has been handled.
    connect(OutputFolderOpener, &FolderOpener::NoAnswer, this, [this](const QString &folder) {
        // The folder is captured by value because the signal's reference need not outlive the
        // emission; the queued call is dropped if the window is destroyed first.
        QMetaObject::invokeMethod(
            this, [folder] { ShowMsgDlg(mtError, FolderOpener::NoAnswerText(folder), 0); },
            Qt::QueuedConnection);
    });
}

void TVideoRenderForm::initDetails()
{
    // Read-only but selectable, so the reason can be copied.
    edDetails = new QPlainTextEdit(this);
    edDetails->setObjectName(QStringLiteral("edDetails"));
    edDetails->setGeometry(8, detailsTop, 694, detailsHeight);
    edDetails->setReadOnly(true);
    edDetails->setLineWrapMode(QPlainTextEdit::NoWrap);
    edDetails->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TVideoRenderForm::PrepareForm()
{
    delete m_runner;
    // Built while Batch still has its pictures; releasing them first would leave the runner
    // without them.
    m_runner = new RenderJobRunner(workspace, Batch, checkFile, this);
    m_runner->SetParallelJobs(parallelJobs);
    // The window holds its run's picture copies only through the runner.
    Batch.ReleasePictures();
    // Has to precede FitColumns, which needs the header's columns, and the currentRowChanged
    // connection below, because setModel gives the view a new selection model.
    LogListView->setModel(m_runner->Model());
    FitColumns();
    QList<int> plannedSeconds;
    for (const RenderJob &job : Batch.Jobs())
        plannedSeconds << qRound(job.expectedSeconds);
    // The job count is read back from the runner, so the overview reckons with the number the
    // runner holds.
    m_overview = std::make_unique<RunOverview>(plannedSeconds, m_runner->ParallelJobs());
    // A newly prepared batch starts from zero; with the clock invalid, RunMs returns m_runMs
    // alone.
    m_runMs = 0;
    m_runClock.invalidate();
    connect(m_runner, &RenderJobRunner::JobEntered, this, &TVideoRenderForm::SetActiveRow);
    connect(m_runner, &RenderJobRunner::Finished, this, &TVideoRenderForm::RunFinished);
    connect(m_runner, &RenderJobRunner::RunError, this, [](const QString &text) { ReportError(text); });
    connect(m_runner->Model(), &RenderJobModel::dataChanged, this, &TVideoRenderForm::ShowDetails);
    connect(m_runner->Model(), &RenderJobModel::dataChanged, this, &TVideoRenderForm::ShowOverview);
    connect(LogListView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TVideoRenderForm::ShowDetails);
    edDetails->clear();
    btnOpenFolder->setVisible(false);
    btnRetry->setVisible(false);
    btnStart->setEnabled(true);
    btnFinish->setEnabled(false);
    btnFinish->setText(Caption::stop);
    setWindowTitle(Caption::title);
    ShowOverview();
}

void TVideoRenderForm::FitColumns(const QLocale &locale)
{
    // Kept so that showEvent can measure again for the same locale.
    m_columnLocale = locale;
    QHeaderView *header = LogListView->header();
    header->setSectionResizeMode(RenderJobModel::colFile, QHeaderView::Stretch);
    QStringList clocks;
    for (const QTime &time :
         {QTime(0, 0), QTime(10, 58, 58), QTime(12, 59, 59), QTime(18, 58, 58), QTime(23, 59, 59)})
        clocks << ClockText(time, locale);
    // Every state's text, so a state added later fits too.
    QStringList progress{QStringLiteral("100%")};
    for (const RenderStateLook &look : RenderJobModel::Looks())
        progress << look.progress;
    // Indexed by column number, so the entries must keep the order of the model's columns, and a
    // new column needs its own entry. 86399999 ms is the last millisecond of a day, 23:59:59.999.
    const QStringList samples[] = {
        {}, clocks, clocks, {ElapsedText(86399999, locale), ElapsedText(0, locale)}, progress};
    const QFontMetrics cellMetrics(LogListView->font());
    const QFontMetrics headerMetrics(header->font());
    // The focus margin plus 1 on both sides, as Qt's item views inset their text, and 8 to spare:
    // a margin of 2 gives 2 * 3 + 8 = 14.
    const int cellPadding =
        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, LogListView) + 1) + 8;
    const int headerPadding = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
    for (int column = RenderJobModel::colStart; column < RenderJobModel::colCount; ++column) {
        const QString caption =
            m_runner ? m_runner->Model()->headerData(column, Qt::Horizontal).toString() : QString();
        int width = qMax(headerMetrics.horizontalAdvance(caption) + headerPadding,
                         widest(cellMetrics, samples[column]) + cellPadding);
        // This column also has to hold the progress bar, which may need more room than any of its
        // texts.
        if (column == RenderJobModel::colProgress)
            width =
                qMax(width, RenderRowDelegate::barCharacters * cellMetrics.averageCharWidth() + cellPadding);
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        LogListView->setColumnWidth(column, width);
    }
}

qint64 TVideoRenderForm::RunMs() const
{
    // After a first pass of 40000 ms, a retry that has run for 5000 ms gives 45000. An invalid
    // clock has no meaningful elapsed time, hence the check.
    return m_runMs + (m_runClock.isValid() ? m_runClock.elapsed() : 0);
}

RunSummary TVideoRenderForm::Summary() const
{
    return m_overview ? m_overview->Summary(RunMs()) : RunSummary{};
}

// Called by the tick, by each data change and at a run's end. The title's percent is a
// whole-number division, so 2 finished jobs of 3 show 66; the check for an empty model keeps it
// from dividing by zero.
void TVideoRenderForm::ShowOverview()
{
    if (!m_overview || !m_runner)
        return;
    // One reading serves both calls, so Update and Summary work with the same moment.
    const qint64 now = RunMs();
    m_overview->Update(*m_runner->Model(), now);
    const RunSummary summary = m_overview->Summary(now);
    const RenderJobModel &model = *m_runner->Model();
    lblOverview->setText(OverviewText(model, summary, m_runner->HasRun()));
    // The share of the jobs that have run to their end.
    if (m_runner->HasRun() && model.Count() > 0)
        setWindowTitle(Caption::titleWithPercent.arg(model.FinishedCount() * 100 / model.Count()));
}

void TVideoRenderForm::SetActiveRow(int index)
{
    const QModelIndex row = m_runner->Model()->index(index, 0);
    // Changing the current row also triggers ShowDetails, so the pane follows the job just
    // entered.
    LogListView->setCurrentIndex(row);
    LogListView->scrollTo(row);
}

void TVideoRenderForm::ShowDetails()
{
    const QModelIndex current = LogListView->currentIndex();
    const QString details =
        current.isValid() ? RenderJobModel::DetailsText(m_runner->Row(current.row())) : QString();
    // Data changes arrive for any row during a run; setting the same text again would lose the
    // user's selection and scroll position.
    if (edDetails->toPlainText() != details)
        edDetails->setPlainText(details);
}

bool TVideoRenderForm::Running() const
{
    return m_runner && m_runner->IsRunning();
}

void TVideoRenderForm::btnStartClick()
{
    // A prepared batch is started once; later passes go through btnRetryClick.
    if (!m_runner || m_runner->HasRun())
        return;
    StartRun(&RenderJobRunner::Run);
}

void TVideoRenderForm::btnRetryClick()
{
    if (!m_runner || m_runner->JobsToRunAgain().isEmpty())
        return;
    StartRun(&RenderJobRunner::RunAgain);
}

// Takes the runner's method as a parameter so that first run and retry share the same preparation.
// The callers have checked that m_runner exists.
void TVideoRenderForm::StartRun(void (RenderJobRunner::*run)())
{
    // Tested before anything changes, so the user can restore the folder and click again.
    if (!m_runner->OutputFolderExists()) {
        ShowMsgDlg(mtError, Caption::outputFolderMissing, 0);
        return;
    }
    btnStart->setEnabled(false);
    btnRetry->setVisible(false);
    btnFinish->setText(Caption::stop);
    btnFinish->setEnabled(true);
    m_endedAt.invalidate();
    // Clock and tick must start before the runner does: a run can end inside the call below, and
    // RunEnded then reads the clock and stops the tick. A tick still active afterwards shows that
    // RunEnded has not run.
    m_runClock.start();
    m_tick->start();
    ReportErrors([this, run] { (m_runner->*run)(); });
    // An error of the first tool check ends the run before any job ran; the
    // button keeps its caption and the close box ends the window. (A run that
    // had nothing to start has already ended through Finished.)
    if (!m_runner->IsRunning() && m_tick->isActive())
        RunEnded();
}

void TVideoRenderForm::RunFinished()
{
    btnFinish->setText(Caption::close);
    btnRetry->setVisible(!m_runner->JobsToRunAgain().isEmpty());
    RunEnded();
}

void TVideoRenderForm::RunEnded()
{
    m_tick->stop();
    const qint64 passMs = m_runClock.elapsed();
    m_runMs += passMs;
    // Must come before ShowOverview, or RunMs would count this pass twice: 60000 before and 30000
    // now would give 120000 instead of 90000.
    m_runClock.invalidate();
    ShowOverview();
    btnOpenFolder->setVisible(true);
    // Only this pass counts, so a short retry after a long run raises no notice.
    TellTheDesktop(passMs);
    // A "Durdur" click already on its way must not land on "Kapat".
    m_endedAt.start();
    btnFinish->setEnabled(false);
    QTimer::singleShot(closeGuardMs, btnFinish, [this] { btnFinish->setEnabled(true); });
    // Queued because this can run inside the runner's Finished signal; the window closes after
    // that has been handled.
    if (m_closeWhenEnded)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TVideoRenderForm::StopAndClose()
{
    if (!Running()) {
        close();
        return;
    }
    // Set before Stop, so that RunEnded finds it even if the run ends within that call.
    m_closeWhenEnded = true;
    m_runner->Stop();
}

// A long run that ends while the user looks elsewhere is worth a notice: the
// taskbar's alert and a desktop notification that says how it went.
void TVideoRenderForm::TellTheDesktop(qint64 runMs)
{
    if (runMs < alertAfterMs || isActiveWindow())
        return;
    alert(this);
    if (notify)
        notify(NotificationText(*m_runner->Model()));
}

void TVideoRenderForm::btnOpenFolderClick()
{
    OutputFolderOpener->Open(Batch.Target().outputFolder);
}

void TVideoRenderForm::btnFinishClick()
{
    if (!m_runner)
        return;
    if (!m_runner->IsFinished()) {
        m_runner->Stop();
        return;
    }
    // Backs up the disabled button, since this method is public and can be called without a click:
    // 300 ms after the end it does nothing, from 500 ms on it closes.
    if (m_endedAt.isValid() && m_endedAt.elapsed() < closeGuardMs)
        return;
    close();
}

// While the jobs run, the close box and Escape do nothing: the run is ended
// with "Durdur", and the results stay on screen until "Kapat".
void TVideoRenderForm::closeEvent(QCloseEvent *event)
{
    if (Running()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape reaches a dialog through reject without a close event, so closeEvent's check alone would
// not hold it.
void TVideoRenderForm::reject()
{
    if (Running())
        return;
    QDialog::reject();
}

// Minimising the render window minimises the whole program.
void TVideoRenderForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !(windowState() & Qt::WindowMinimized))
        return;
    // Only minimising is passed on, not restoring; without a parent nothing more happens.
    if (QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr)
        owner->showMinimized();
}

void TVideoRenderForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The font is the one the window shows only now.
    if (m_runner)
        FitColumns(m_columnLocale);
    // Happens at each show event, so a window that was moved, hidden and shown again returns to
    // the centre.
    CentreOnScreen(*this);
}
