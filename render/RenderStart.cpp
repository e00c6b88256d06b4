#include "RenderStart.h"

#include "CommandBuilder.h"
#include "MsgDlg.h"
#include "RenderBatch.h"
#include "TVideoRenderForm.h"
#include "Text.h"

namespace {
namespace Caption {
const QString noOutputFolder = QStringLiteral("Çıkış klasörü seçilmemiş");
} // namespace Caption
} // namespace

RenderStart::RenderStart(const Source &source, QObject *parent)
    : QObject(parent), showRenderForm([](TVideoRenderForm &form) { form.exec(); }), m_source(source)
{
}

void RenderStart::ClosePreview()
{
    Preview.Close();
}

void RenderStart::actRenderPreviewExecute()
{
    ClosePreview();
    const QList<VideoEntry> entries = m_source.entries();
    if (entries.size() == 1)
        m_source.selectIndex(0);
    const int selected = m_source.selectedIndex();
    if (selected < 0 || selected >= entries.size())
        return;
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
    TVideoRenderForm form(m_source.window);
    form.Batch = RenderBatch(*m_source.workspace, entries, m_source.settings(), outputFolder);
    form.workspace = *m_source.workspace;
    form.checkFile = m_source.checkFile;
    form.PrepareForm();
    showRenderForm(form);
}
