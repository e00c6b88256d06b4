#include "CliCommand.h"
#include "CommandBuilder.h"
#include "LineList.h"
#include "MediaProbe.h"
#include "RenderSettingsText.h"
#include "Text.h"

#include <QFileInfo>

// kalvesta-cli command [--preview] [--settings FILE] [--set NAME=VALUE]... FILE:
// prints the option text the window would build for FILE, so the user can see
// and reuse exactly what will run.

namespace {

constexpr char usage[] =
    "usage: kalvesta-cli command [--preview] [--settings FILE] [--set NAME=VALUE]... FILE\n";

struct CommandRequest
{
    bool preview = false;
    QString settingsFile;
    QStringList assignments;
    QString source;
};

// False for anything that is not the documented form.
bool ParseRequest(const QStringList &arguments, CommandRequest &request)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--preview"))
            request.preview = true;
        else if (argument == QLatin1String("--settings") && hasValue)
            request.settingsFile = arguments[++i];
        else if (argument == QLatin1String("--set") && hasValue)
            request.assignments << arguments[++i];
        else if (argument.startsWith(QLatin1String("--")) || !request.source.isEmpty())
            return false;
        else
            request.source = argument;
    }
    return !request.source.isEmpty();
}

// Defaults, then the file, then each assignment in the order given.
RenderSettings LoadSettings(const CommandRequest &request, const WorkFolders &folders)
{
    const PictureItems items = LibraryPictureItems(folders);
    RenderSettings settings;
    if (!request.settingsFile.isEmpty()) {
        if (!QFileInfo(request.settingsFile).isFile())
            throw KalvestaError(QStringLiteral("Ayar dosyası bulunamadı: ") + request.settingsFile);
        settings = ReadRenderSettings(ReadLinesFile(request.settingsFile), items, settings);
    }
    for (const QString &assignment : request.assignments)
        SetRenderSetting(settings, assignment, items);
    return settings;
}

void CheckTools(const Workspace &ws)
{
    const QString tool = ws.ToolPath(ws.tools.FFProbe);
    if (!QFileInfo(tool).isExecutable())
        throw KalvestaError(tool +
                            QStringLiteral(" bulunamadı; araçları scripts/deploy-tools.sh ile kurun."));
}

} // namespace

int RunCommandCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandRequest request;
    if (!ParseRequest(arguments, request)) {
        err << usage;
        return 2;
    }
    try {
        const Workspace ws{WorkFolders::Standard(), ToolSet::Configured()};
        if (!QFileInfo(request.source).isFile())
            throw KalvestaError(QStringLiteral("Dosya bulunamadı: ") + request.source);
        CheckTools(ws);
        const RenderSettings settings = LoadSettings(request, ws.folders);
        // The builder copies the chosen pictures into TempDir.
        ws.folders.CreateFolders();
        // ffprobe runs in the work folder, so a relative path must be made whole.
        const VideoEntry entry = ProbeVideoFile(ws, QFileInfo(request.source).absoluteFilePath());
        out << BuildRenderCommand(&entry, request.preview, settings, ws.folders).optionText << "\n";
        return 0;
    } catch (const KalvestaError &error) {
        err << "kalvesta-cli command: " << error.text << "\n";
        return 2;
    }
}
