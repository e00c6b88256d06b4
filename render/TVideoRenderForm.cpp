#include "TVideoRenderForm.h"

#include "ErrorReport.h"
#include "MsgDlg.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

namespace {
namespace Caption {
const QString title = QStringLiteral("Video Render");
const QString start = QStringLiteral("Başlat");
const QString stop = QStringLiteral("Durdur");
const QString close = QStringLiteral("Kapat");
const QString outputFolderMissing = QStringLiteral("Çıkış klasörü bulunamadı.");
} // namespace Caption

constexpr int detailsTop = 247;
constexpr int detailsHeight = 96;
constexpr int buttonsTop = detailsTop + detailsHeight + 6;
} // namespace

TVideoRenderForm::TVideoRenderForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VideoRenderForm"));
    setWindowTitle(Caption::title);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setModal(true);
    initLogListView();
    initDetails();

    btnStart = new QPushButton(Caption::start, this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnStart->setGeometry(546, buttonsTop, 75, 25);
    btnFinish = new QPushButton(Caption::stop, this);
    btnFinish->setObjectName(QStringLiteral("btnFinish"));
    btnFinish->setGeometry(627, buttonsTop, 75, 25);
    btnFinish->setEnabled(false);
    connect(btnStart, &QPushButton::clicked, this, &TVideoRenderForm::btnStartClick);
    connect(btnFinish, &QPushButton::clicked, this, &TVideoRenderForm::btnFinishClick);

    setFixedSize(720, btnStart->geometry().bottom() + 1 + 5);
}

void TVideoRenderForm::initLogListView()
{
    LogListView = new QTreeView(this);
    LogListView->setObjectName(QStringLiteral("LogListView"));
    LogListView->setGeometry(8, 8, 694, 233);
    LogListView->setRootIsDecorated(false);
    LogListView->setItemsExpandable(false);
    LogListView->setUniformRowHeights(true);
    LogListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LogListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    LogListView->setSelectionMode(QAbstractItemView::SingleSelection);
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
    header->setStretchLastSection(false);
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
    m_runner = new RenderJobRunner(workspace, Batch, checkFile, this);
    // The window holds its run's picture copies only through the runner.
    Batch.ReleasePictures();
    LogListView->setModel(m_runner->Model());
    QHeaderView *header = LogListView->header();
    header->setSectionResizeMode(RenderJobModel::colFile, QHeaderView::Stretch);
    const int widths[] = {0, 60, 60, 60, 50};
    for (int column = RenderJobModel::colStart; column < RenderJobModel::colCount; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        LogListView->setColumnWidth(column, widths[column]);
    }
    connect(m_runner, &RenderJobRunner::JobEntered, this, &TVideoRenderForm::SetActiveRow);
    connect(m_runner->Model(), &RenderJobModel::dataChanged, this, &TVideoRenderForm::ShowDetails);
    connect(LogListView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TVideoRenderForm::ShowDetails);
    edDetails->clear();
    btnStart->setEnabled(true);
    btnFinish->setEnabled(false);
    btnFinish->setText(Caption::stop);
}

void TVideoRenderForm::SetActiveRow(int index)
{
    const QModelIndex row = m_runner->Model()->index(index, 0);
    LogListView->setCurrentIndex(row);
    LogListView->scrollTo(row);
}

void TVideoRenderForm::ShowDetails()
{
    const QModelIndex current = LogListView->currentIndex();
    const QString details = current.isValid() ? RenderJobModel::DetailsText(m_runner->Row(current.row()))
                                              : QString();
    if (edDetails->toPlainText() != details)
        edDetails->setPlainText(details);
}

bool TVideoRenderForm::Running() const
{
    return m_runner && m_runner->IsRunning();
}

void TVideoRenderForm::btnStartClick()
{
    if (!m_runner || m_runner->HasRun())
        return;
    if (!m_runner->OutputFolderExists()) {
        ShowMsgDlg(mtError, Caption::outputFolderMissing, 0);
        return;
    }
    btnStart->setEnabled(false);
    btnFinish->setEnabled(true);
    const auto ended = qScopeGuard([this] { RunEnded(); });
    ReportErrors([this] { RunJobs(); });
}

void TVideoRenderForm::RunJobs()
{
    m_runner->Run();
    // Reached only when no error broke the loop; after an error the button
    // keeps its caption and the close box ends the window.
    btnFinish->setText(Caption::close);
}

void TVideoRenderForm::RunEnded()
{
    // A "Durdur" click already on its way must not land on "Kapat".
    m_endedAt.start();
    btnFinish->setEnabled(false);
    QTimer::singleShot(closeGuardMs, btnFinish, [this] { btnFinish->setEnabled(true); });
}

void TVideoRenderForm::btnFinishClick()
{
    if (!m_runner)
        return;
    if (!m_runner->IsFinished()) {
        m_runner->Stop();
        return;
    }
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
    if (QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr)
        owner->showMinimized();
}

void TVideoRenderForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}
