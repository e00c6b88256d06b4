#include "render/RenderStart.h"

#include "base/MsgDlg.h"
#include "base/Workspace.h"
#include "encoding/CommandBuilder.h"
#include "render/RenderBatch.h"
#include "render/TRunCheckForm.h"
#include "render/TVideoRenderForm.h"
#include "tools/Text.h"

namespace {
namespace Caption {
const QString noOutputFolder = QStringLiteral("Çıkış klasörü seçilmemiş");
const QString noPreviewEntry = QStringLiteral("Önizleme için listeden bir videoya tıklayın.");
const QString previewFailed = QStringLiteral("Önizleme hata ile bitti (%1):");
const QString previewNotStarted = QStringLiteral("Önizleme başlatılamadı (%1):");
const QString nothingLeft = QStringLiteral("İşlenecek video kalmadı.");
} // namespace Caption

// The message names the program and shows the last lines it printed.
QString failureText(const PreviewFailure &failure)
{
    const QString &head = failure.started ? Caption::previewFailed : Caption::previewNotStarted;
    return (QStringList{head.arg(failure.program)} + failure.lastLines).join(u'\n');
}
} // namespace

RenderStart::RenderStart(const Source &source, QObject *parent)
    : QObject(parent), showRenderForm([](TVideoRenderForm &form) { form.exec(); }), m_source(source)
{
    askRunCheck = [window = source.window](const QList<RenderJob> &jobs, const RunFindings &findings) {
        return AskRunCheck(jobs, findings, window);
    };
    // Told once the signal's sender is done with its own work.
    connect(&Preview, &PreviewPlayer::Failed, this, [this](const PreviewFailure &failure) {
        const QString text = failureText(failure);
        QMetaObject::invokeMethod(
            this, [text] { ShowMsgDlg(mtError, text, 0); }, Qt::QueuedConnection);
    });
}

void RenderStart::ClosePreview()
{
    Preview.Close();
}

void RenderStart::StopAll()
{
    ClosePreview();
    if (m_shownForm)
        m_shownForm->StopAndClose();
}

void RenderStart::actRenderPreviewExecute()
{
    ClosePreview();
    const QList<VideoEntry> entries = m_source.entries();
    if (entries.size() == 1)
        m_source.selectIndex(0);
    const int selected = m_source.selectedIndex();
    if (selected < 0 || selected >= entries.size()) {
        if (entries.size() > 1)
            ShowMsgDlg(mtInformation, Caption::noPreviewEntry, 0);
        return;
    }
    const Workspace &workspace = *m_source.workspace;
    if (!m_source.checkFile(workspace.tools.FFMpeg))
        return;
    const PreviewBatch batch = MakePreviewBatch(workspace, entries.at(selected), m_source.settings());
    if (batch.command.isEmpty())
        return;
    const ToolCommand run{workspace.ToolPath(workspace.tools.FFMpeg), batch.command.arguments,
                          PreviewPlayerPath(workspace.folders), batch.command.playerArguments};
    Preview.Start(run, workspace.folders.TempDir, batch.pictures);
}

void RenderStart::actRenderExecute()
{
    ClosePreview();
    const QList<VideoEntry> entries = m_source.entries();
    if (entries.isEmpty())
        return;
    const QString outputFolder = m_source.outputFolder();
    if (TrimBlanks(outputFolder).isEmpty()) {
        ShowMsgDlg(mtError, Caption::noOutputFolder, 0);
        m_source.focusOutputFolder();
        return;
    }
    // Every entry, checked or not, in list order; all commands, output names
    // and picture copies are made before the window opens.
    const RenderSettings settings = m_source.settings();
    RenderBatch batch(*m_source.workspace, entries, settings, outputFolder);
    if (!CheckBatch(batch, entries, settings))
        return;
    TVideoRenderForm form(m_source.window);
    form.Batch = batch;
    form.parallelJobs = settings.cbParallelJobs + 1;
    form.workspace = *m_source.workspace;
    form.checkFile = m_source.checkFile;
    form.PrepareForm();
    m_shownForm = &form;
    showRenderForm(form);
    m_shownForm = nullptr;
}

bool RenderStart::CheckBatch(RenderBatch &batch, const QList<VideoEntry> &entries,
                             const RenderSettings &settings)
{
    const RunFindings findings = CheckRun(entries, settings, batch.Jobs());
    if (findings.IsEmpty())
        return true;
    const std::optional<ExistingChoice> choice = askRunCheck(batch.Jobs(), findings);
    if (!choice)
        return false;
    batch.ReplaceJobs(PlanRun(batch.Jobs(), findings, *choice, settings.cbExtension).jobs);
    if (batch.IsEmpty()) {
        ShowMsgDlg(mtInformation, Caption::nothingLeft, 0);
        return false;
    }
    return true;
}
