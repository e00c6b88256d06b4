#include "TVideoRenderForm.h"

#include "ErrorReport.h"
#include "MsgDlg.h"
#include "WindowPlacement.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace {
namespace Caption {
const QString title = QStringLiteral("Video Render");
const QStringList columns = {QStringLiteral("Dosya Adı"), QStringLiteral("Başlangıç"),
                             QStringLiteral("Bitiş"), QStringLiteral("Süre"), QStringLiteral("İşlem")};
const QString start = QStringLiteral("Başlat");
const QString stop = QStringLiteral("Durdur");
const QString close = QStringLiteral("Kapat");
const QString failed = QStringLiteral("Hata");
const QString outputFolderMissing = QStringLiteral("Çıkış klasörü bulunamadı.");
} // namespace Caption

enum Column { colFile, colStart, colEnd, colElapsed, colProgress, columnCount };
} // namespace

TVideoRenderForm::TVideoRenderForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VideoRenderForm"));
    setWindowTitle(Caption::title);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setModal(true);
    initLogListView();

    btnStart = new QPushButton(Caption::start, this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnStart->setGeometry(546, 247, 75, 25);
    btnFinish = new QPushButton(Caption::stop, this);
    btnFinish->setObjectName(QStringLiteral("btnFinish"));
    btnFinish->setGeometry(627, 247, 75, 25);
    btnFinish->setEnabled(false);
    connect(btnStart, &QPushButton::clicked, this, &TVideoRenderForm::btnStartClick);
    connect(btnFinish, &QPushButton::clicked, this, &TVideoRenderForm::btnFinishClick);

    setFixedSize(720, btnStart->geometry().bottom() + 1 + 5);
}

void TVideoRenderForm::initLogListView()
{
    LogListView = new QTreeWidget(this);
    LogListView->setObjectName(QStringLiteral("LogListView"));
    LogListView->setGeometry(8, 8, 694, 233);
    LogListView->setColumnCount(columnCount);
    LogListView->setHeaderLabels(Caption::columns);
    LogListView->setRootIsDecorated(false);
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
    header->setSectionResizeMode(colFile, QHeaderView::Stretch);
    const int widths[] = {0, 60, 60, 60, 50};
    for (int column = colStart; column < columnCount; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        LogListView->setColumnWidth(column, widths[column]);
        LogListView->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void TVideoRenderForm::PrepareForm()
{
    LogListView->clear();
    for (const RenderJob &job : RenderList) {
        auto *item = new QTreeWidgetItem(LogListView);
        item->setText(colFile, job.sourcePath);
        for (int column = colStart; column < columnCount; ++column)
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    delete m_runner;
    m_runner = new RenderJobRunner(workspace, RenderList, target, checkFile, this);
    connect(m_runner, &RenderJobRunner::JobEntered, this, &TVideoRenderForm::SetActiveRow);
    connect(m_runner, &RenderJobRunner::RowChanged, this, &TVideoRenderForm::ShowRow);
    btnStart->setEnabled(true);
    btnFinish->setEnabled(false);
    btnFinish->setText(Caption::stop);
}

void TVideoRenderForm::SetActiveRow(int index)
{
    QTreeWidgetItem *item = LogListView->topLevelItem(index);
    LogListView->setCurrentItem(item);
    LogListView->scrollToItem(item);
}

void TVideoRenderForm::ShowRow(int index)
{
    const RenderRow &row = m_runner->Row(index);
    QTreeWidgetItem *item = LogListView->topLevelItem(index);
    item->setText(colStart, row.startText);
    item->setText(colEnd, row.endText);
    item->setText(colElapsed, row.elapsedText);
    const bool failed = row.state == RenderRow::State::Failed;
    item->setText(colProgress, failed ? Caption::failed : row.progressText);
    const QString details = failed ? row.lastLines.join(u'\n') : QString();
    for (int column = 0; column < columnCount; ++column)
        item->setToolTip(column, details);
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
    ReportErrors([this] { RunJobs(); });
    if (m_closeWhenDone)
        close();
}

void TVideoRenderForm::RunJobs()
{
    m_runner->Run();
    // Reached only when no error broke the loop; after an error the buttons
    // keep their running state and the close box ends the window.
    btnFinish->setText(Caption::close);
}

void TVideoRenderForm::btnFinishClick()
{
    if (btnFinish->text() == Caption::close) {
        close();
        return;
    }
    if (m_runner)
        m_runner->Stop();
}

// A close request while the jobs run does not stop them: the window closes
// once the loop has returned.
void TVideoRenderForm::closeEvent(QCloseEvent *event)
{
    if (m_runner && m_runner->IsRunning()) {
        m_closeWhenDone = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TVideoRenderForm::reject()
{
    if (m_runner && m_runner->IsRunning()) {
        m_closeWhenDone = true;
        return;
    }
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
    CentreOnScreen(*this);
}
