/*
 * Runs the opener program as a child process, one at a time, and turns a run that did not succeed
 * into NoAnswer with the folder it was for.
 */
#include "render/FolderOpener.h"

#include "tools/ToolProcess.h"

#include <QDir>

namespace {
namespace Caption {
const QString noFileManager = QStringLiteral("Çıkış klasörü açılamadı: dosya yöneticisi yanıt vermedi. "
                                             "Klasörün yolu (seçip kopyalayabilirsiniz):\n%1");
} // namespace Caption
} // namespace

FolderOpener::FolderOpener(QObject *parent) : QObject(parent) {}

// Defined here because unique_ptr needs the complete ToolProcess type to delete it.
FolderOpener::~FolderOpener() = default;

// xdg-open hands the folder to the file manager and ends; its exit code says
// whether one took it.
void FolderOpener::Open(const QString &folder)
{
    // A new process would replace and destroy the running one, so requests made meanwhile are
    // dropped.
    if (IsOpening())
        return;
    m_process = std::make_unique<ToolProcess>();
    m_process->SetKeepLines(false);
    m_process->SetLauncher(true);
    // Connected before Start, so that a failure reported at once is not missed.
    connect(m_process.get(), &ToolProcess::Finished, this, [this, folder](const ToolRun &run) {
        if (!run.succeeded())
            emit NoAnswer(folder);
    });
    m_process->Start(program, {folder}, QDir::currentPath());
}

bool FolderOpener::IsOpening() const
{
    // The finished process stays in m_process until the next Open, so the pointer alone does not
    // tell.
    return m_process && m_process->IsRunning();
}

QString FolderOpener::NoAnswerText(const QString &folder)
{
    return Caption::noFileManager.arg(folder);
}
