#include "RenderStart.h"

#include "CommandBuilder.h"
#include "MsgDlg.h"
#include "TVideoRenderForm.h"
#include "Text.h"
#include "VideoListView.h"

#include <QLineEdit>

namespace {
namespace Caption {
const QString noOutputFolder = QStringLiteral("Çıkış klasörü seçilmemiş");
const QString noPreviewEntry = QStringLiteral("Önizleme için listeden bir videoya tıklayın.");
const QString previewFailed = QStringLiteral("Önizleme hata ile bitti (%1):");
const QString previewNotStarted = QStringLiteral("Önizleme başlatılamadı (%1):");
} // namespace Caption

// The message names the program and shows the last lines it printed.
QString failureText(const PreviewFailure &failure)
{
    const QString &head = failure.started ? Caption::previewFailed : Caption::previewNotStarted;
    return (QStringList{head.arg(failure.program)} + failure.lastLines).join(u'\n');
}

RenderTarget targetOf(const QString &outputFolder, const RenderSettings &settings)
{
    return RenderTarget{outputFolder, settings.cbExtension, settings.edTimeStart, settings.edTimeEnd,
                        settings.tbVideoSpeed};
}
} // namespace

RenderStart::RenderStart(const Source &source, QObject *parent)
    : QObject(parent), showRenderForm([](TVideoRenderForm &form) { form.exec(); }), m_source(source)
{
    // Told once the signal's sender is done with its own work.
    connect(&Preview, &PreviewPlayer::Failed, this, [this](const PreviewFailure &failure) {
        const QString text = failureText(failure);
        QMetaObject::invokeMethod(this, [text] { ShowMsgDlg(mtError, text, 0); }, Qt::QueuedConnection);
    });
}

void RenderStart::ClosePreview()
{
    Preview.Close();
}

void RenderStart::actRenderPreviewExecute()
{
    ClosePreview();
    VideoListView *list = m_source.videoList;
    const int selected = list->TargetIndex();
    if (selected < 0) {
        if (list->Count() > 1)
            ShowMsgDlg(mtInformation, Caption::noPreviewEntry, 0);
        return;
    }
    const Workspace &workspace = *m_source.workspace;
    if (!m_source.checkFile(workspace.tools.FFMpeg))
        return;
    const VideoEntry entry = list->EntryAt(selected);
    const RenderCommand command = BuildRenderCommand(&entry, true, m_source.settings(), workspace.folders);
    if (command.isEmpty())
        return;
    const ToolCommand run{workspace.ToolPath(workspace.tools.FFMpeg), command.arguments,
                          PreviewPlayerPath(workspace.folders), command.playerArguments};
    Preview.Start(run, workspace.folders.TempDir);
}

void RenderStart::actRenderExecute()
{
    ClosePreview();
    VideoListView *list = m_source.videoList;
    if (list->Count() == 0)
        return;
    if (TrimBlanks(m_source.edOutputFolder->text()).isEmpty()) {
        ShowMsgDlg(mtError, Caption::noOutputFolder, 0);
        m_source.edOutputFolder->setFocus();
        return;
    }
    // Every entry, checked or not, in list order; all commands (and their
    // picture copies) are made before the window opens.
    const RenderSettings settings = m_source.settings();
    QList<RenderJob> jobs;
    for (const VideoEntry &entry : list->Entries()) {
        const RenderCommand command =
            BuildRenderCommand(&entry, false, settings, m_source.workspace->folders);
        jobs.append(RenderJob{entry.Caption, command.arguments});
    }
    TVideoRenderForm form(m_source.window);
    form.RenderList = jobs;
    form.workspace = *m_source.workspace;
    form.target = targetOf(m_source.edOutputFolder->text(), settings);
    form.checkFile = m_source.checkFile;
    form.PrepareForm();
    showRenderForm(form);
}
