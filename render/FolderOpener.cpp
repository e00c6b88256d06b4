#include "render/FolderOpener.h"

#include <QProcess>

FolderOpener::FolderOpener(QObject *parent) : QObject(parent) {}

// xdg-open hands the folder to the file manager and ends; its exit code says
// whether one took it. Nobody reads its output, so no pipe can fill up.
void FolderOpener::Open(const QString &folder)
{
    if (IsOpening())
        return;
    delete m_process;
    m_process = new QProcess(this);
    m_process->setProgram(program);
    m_process->setArguments({folder});
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process, &QProcess::errorOccurred, this, [this, folder](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            emit NoAnswer(folder);
    });
    connect(m_process, &QProcess::finished, this, [this, folder](int exitCode, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || exitCode != 0)
            emit NoAnswer(folder);
    });
    m_process->start();
}

bool FolderOpener::IsOpening() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}
