/*
 * Turns the video list and the current settings into ffmpeg work: a single entry or clip plays as
 * a preview, or the whole list goes to the render window. Both previews and the render close a
 * running preview first, read their inputs afresh and return early when a requirement is not met.
 * A render then passes the run checks, which may drop or rename jobs, and the free-space question
 * before the cores are shared out and the window is shown. The run-check question, the showing of
 * the window and the free-space reading are replaceable functions that the constructor fills with
 * defaults.
 */
#include "render/RenderStart.h"

#include "base/MsgDlg.h"
#include "base/Workspace.h"
#include "encoding/CommandBuilder.h"
#include "encoding/RenderSettingsSource.h"
#include "encoding/VideoCodec.h"
#include "render/JobPlan.h"
#include "render/PreviewFailureText.h"
#include "render/RenderBatch.h"
#include "render/TRunCheckForm.h"
#include "render/TVideoRenderForm.h"
#include "render/ToolFileCheck.h"
#include "tools/FileStatus.h"
#include "tools/Text.h"
#include "videolist/HdrMetadataProbe.h"
#include "videolist/MediaProbe.h"
#include "videolist/VideoListModel.h"

#include <QLineEdit>

namespace {
namespace Caption {
const QString noOutputFolder =
    QStringLiteral("Çıkış klasörü seçilmemiş: «Klasör Seç» ile bir klasör seçin ya da yolunu yazın.");
const QString noPreviewEntry = QStringLiteral("Önizleme için listeden bir videoya tıklayın.");
const QString nothingLeft = QStringLiteral("İşlenecek video kalmadı.");
const QString roomQuestion = QStringLiteral("%1 Yine de başlatılsın mı?");
} // namespace Caption
} // namespace

RenderStart::RenderStart(const Inputs &inputs, QObject *parent)
    : QObject(parent), showRenderForm([](TVideoRenderForm &form) { form.exec(); }), freeBytes(FreeBytes),
      m_inputs(inputs)
{
    // Copies the window pointer alone, because the inputs parameter may be gone by the time this
    // is called.
    askRunCheck = [window = inputs.window](const QList<RenderJob> &jobs, const RunFindings &findings,
                                           const RunEstimator &estimate) {
        return AskRunCheck(jobs, findings, estimate, window);
    };
    // Told once the signal's sender is done with its own work.
    connect(&Preview, &PreviewPlayer::Failed, this, [this](const PreviewFailure &failure) {
        // Worded at once, not in the queued call: another preview may have replaced
        // m_previewSource by then.
        const QString text = PreviewFailureText(failure, m_previewSource);
        QMetaObject::invokeMethod(
            this, [text] { ShowMsgDlg(mtError, text, 0); }, Qt::QueuedConnection);
    });
}

QString RenderStart::NoOutputFolderText()
{
    return Caption::noOutputFolder;
}

QStringList RenderStart::MessageTexts()
{
    return QStringList{Caption::noOutputFolder, Caption::noPreviewEntry, Caption::nothingLeft,
                       Caption::roomQuestion} +
           PreviewFailureTexts();
}

void RenderStart::ClosePreview()
{
    Preview.Close();
}

void RenderStart::StopAll()
{
    ClosePreview();
    // Set only while showRenderForm runs. The form lives on the stack of actRenderExecute, so it
    // is asked to close and must not be deleted here.
    if (m_shownForm)
        m_shownForm->StopAndClose();
}

void RenderStart::actRenderPreviewExecute()
{
    ClosePreview();
    VideoListModel &videos = *m_inputs.videos;
    const int selected = videos.TargetIndex();
    // With several entries the user is told to click one; with none or one the command ends
    // without a word.
    if (selected < 0) {
        if (videos.Count() > 1)
            ShowMsgDlg(mtInformation, Caption::noPreviewEntry, 0);
        return;
    }
    const Workspace &workspace = *m_inputs.workspace;
    if (!m_inputs.tools->CheckFile(workspace.tools.FFMpeg))
        return;
    const PreviewBatch batch =
        MakePreviewBatch(workspace, videos.EntryAt(selected), m_inputs.settings->Settings());
    if (batch.command.isEmpty())
        return;
    const ToolCommand run{workspace.ToolPath(workspace.tools.FFMpeg), batch.command.arguments,
                          PreviewPlayerPath(workspace.folders), batch.command.playerArguments};
    // Set before Start, so that a failure reported from within it names this file and not the
    // previous one.
    m_previewSource = videos.EntryAt(selected).Caption;
    Preview.Start(run, workspace.folders.TempDir, batch.pictures);
}

void RenderStart::PreviewClip(const QString &path)
{
    ClosePreview();
    const Workspace &workspace = *m_inputs.workspace;
    if (!m_inputs.tools->CheckFile(workspace.tools.FFMpeg))
        return;
    // The clip shows as the joined output shows it: in the output's size and
    // "Görüntü Oranı", with nothing of the main video's own settings.
    const RenderSettings current = m_inputs.settings->Settings();
    // Starts from the defaults: a further setting that is to affect clip previews has to be copied
    // here by name.
    RenderSettings settings;
    settings.cbRenderScale = current.cbRenderScale;
    settings.cbAspectMode = current.cbAspectMode;
    settings.cbPreviewScale = current.cbPreviewScale;
    settings.cbPreviewNoAudio = current.cbPreviewNoAudio;
    const PreviewBatch batch = MakePreviewBatch(workspace, ProbeVideoFile(workspace, path), settings);
    const ToolCommand run{workspace.ToolPath(workspace.tools.FFMpeg), batch.command.arguments,
                          PreviewPlayerPath(workspace.folders), batch.command.playerArguments};
    m_previewSource = path;
    Preview.Start(run, workspace.folders.TempDir, batch.pictures);
}

void RenderStart::actRenderExecute()
{
    ClosePreview();
    // A list of this run's own, so HDR metadata added to it below stays out of the list model.
    QList<VideoEntry> entries = m_inputs.videos->Entries();
    if (entries.isEmpty())
        return;
    if (TrimBlanks(m_inputs.outputFolder->text()).isEmpty()) {
        ShowMsgDlg(mtError, Caption::noOutputFolder, 0);
        m_inputs.outputFolder->setFocus();
        return;
    }
    if (m_inputs.acceptOutputFolder && !m_inputs.acceptOutputFolder())
        return;
    // Read only after acceptOutputFolder, so a change that call makes to the field is picked up.
    const QString outputFolder = m_inputs.outputFolder->text();
    // Every entry, checked or not, in list order; all commands, output names
    // and picture copies are made before the window opens.
    const RenderSettings settings = m_inputs.settings->Settings();
    // Only a render that keeps HDR needs the metadata of the sources' frames:
    // one short probe of the first frame of each HDR source.
    if (KeepsHdr(settings))
        AddFirstFrameHdrMetadata(*m_inputs.workspace, entries);
    // Built after the HDR probe because the commands are made from these entries.
    RenderBatch batch(*m_inputs.workspace, entries, settings, outputFolder);
    if (!CheckBatch(batch, entries, settings))
        return;
    // "Aynı Anda" decides how many of the jobs kept run at once and so each
    // one's share of the cores, which its command names.
    const JobPlan plan = batch.ShareCores(m_inputs.settings->ParallelJobs(), entries);
    TVideoRenderForm form(m_inputs.window);
    form.Batch = batch;
    form.parallelJobs = plan.jobs;
    form.workspace = *m_inputs.workspace;
    form.checkFile = [tools = m_inputs.tools](const QString &toolName) { return tools->CheckFile(toolName); };
    form.PrepareForm();
    // Lets StopAll reach the form: a modal window runs its own event loop, so that call can arrive
    // before showRenderForm returns. Cleared again before the form goes out of scope.
    m_shownForm = &form;
    showRenderForm(form);
    m_shownForm = nullptr;
}

// Expects entries and jobs in the same order, since CheckRun pairs them by index. The batch is
// changed in place, and only once a choice has been made; false means the run was called off, no
// job was left or the lack of room was not accepted.
bool RenderStart::CheckBatch(RenderBatch &batch, const QList<VideoEntry> &entries,
                             const RenderSettings &settings)
{
    const QList<RenderJob> jobs = batch.Jobs();
    const RunFindings findings = CheckRun(entries, settings, jobs, batch.Clips());
    // Asked once, so the estimates of all choices are measured against the same figure.
    const qint64 room = freeBytes(batch.Target().outputFolder);
    // Plans a choice without touching the batch, so the question can show each outcome beforehand.
    // With three sound jobs, one of whose outputs exists, Skip estimates two jobs and Rename
    // three. It refers to locals of this function, so askRunCheck must not keep it.
    const RunEstimator estimate = [&](ExistingChoice choice) {
        return EstimateRun(PlanRun(jobs, findings, choice, batch.Target().extension).jobs, entries, settings,
                           room);
    };
    // Nothing found: every job keeps its name, as Overwrite leaves it.
    ExistingChoice choice = ExistingChoice::Overwrite;
    if (!findings.IsEmpty()) {
        const std::optional<ExistingChoice> chosen = askRunCheck(jobs, findings, estimate);
        if (!chosen)
            return false;
        choice = *chosen;
        // Needed for Overwrite too: the plan leaves out entries with problems and marks which jobs
        // may replace a file.
        batch.ReplaceJobs(PlanRun(jobs, findings, choice, batch.Target().extension).jobs);
        if (batch.IsEmpty()) {
            ShowMsgDlg(mtInformation, Caption::nothingLeft, 0);
            return false;
        }
    }
    // Plans again from the jobs as they were before ReplaceJobs, which the indexes in findings
    // still fit.
    return RoomAccepted(estimate(choice));
}

bool RenderStart::RoomAccepted(const RunEstimate &estimate)
{
    // Free space that could not be read (-1) raises no question, nor does an exact fit: 500 bytes
    // into 500 simply starts.
    if (!estimate.ExceedsFreeSpace())
        return true;
    return ShowMsgDlg(mtConfirmation, Caption::roomQuestion.arg(ExceedsFreeSpaceText(estimate)), 0) != mrNo;
}
