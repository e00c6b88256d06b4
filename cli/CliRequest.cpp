/*
 * Turns the arguments of a sub-command into a request, assembles its render settings and checks
 * files, folders and tools before work begins. Parsing only fills the request and answers true or
 * false. The later steps throw KalvestaError with a text for the user, in which paths pass through
 * PrintableText. The steps keep no state between them, so the caller decides their order.
 */
#include "cli/CliRequest.h"

#include "base/Workspace.h"
#include "encoding/RenderSettingsText.h"
#include "tools/FileStatus.h"
#include "tools/LineList.h"
#include "tools/PrintableText.h"
#include "tools/Text.h"
#include "videolist/SourceFile.h"

#include <QDir>
#include <QFileInfo>

namespace Caption {
const QString settingsFileMissing = QStringLiteral("Ayar dosyası bulunamadı: ");
const QString settingsFileRefused = QStringLiteral("Ayar dosyası kullanılamıyor (%1): %2");
const QString fileMissing = QStringLiteral("Dosya bulunamadı: ");
// The second place takes one of the three reasons below, as FolderProblem words it.
const QString workFolderUnusable = QStringLiteral("Çalışma klasörü kullanılamıyor: %1 (%2)");
const QString notAFolder = QStringLiteral("%1 bir klasör değil");
const QString notWritable = QStringLiteral("%1 klasörüne yazılamıyor");
const QString notCreated = QStringLiteral("%1 oluşturulamadı");
} // namespace Caption

namespace {

// The nearest part of path that exists.
QString ExistingPart(QString path)
{
    // Climbs one parent at a time: for /a/b/c with only /a there, it tries /a/b and then stops at
    // /a. The test for the root keeps the loop from running on where no parent is left.
    while (!path.isEmpty() && !QFileInfo::exists(path) && path != QLatin1String("/"))
        path = QFileInfo(QDir::cleanPath(path)).path();
    return path;
}

// Why a work folder cannot be used; empty when it can.
QString FolderProblem(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return info.isWritable() ? QString() : Caption::notWritable.arg(PrintableText(folder));
    // The folder is not there as a folder. If the nearest existing part is a file, that file is
    // the obstacle and is named: for /data/x/Temp with a file at /data/x, the text names /data/x.
    const QString existing = ExistingPart(folder);
    if (!existing.isEmpty() && !QFileInfo(existing).isDir())
        return Caption::notAFolder.arg(PrintableText(existing));
    return Caption::notCreated.arg(PrintableText(folder));
}

// "auto" or a whole number of at least 1.
bool ParseJobCount(const QString &text, int &jobs)
{
    if (text == QLatin1String("auto")) {
        jobs = kAutomaticJobs;
        return true;
    }
    bool number = false;
    // Text that is no whole number, such as "2.5", clears the flag; "0" and "-2" are read but fall
    // to the lower limit.
    jobs = text.toInt(&number);
    return number && jobs >= 1;
}

} // namespace

// Walks the arguments once, and options and files may be mixed. On false the request may already
// be partly filled and is not to be used.
bool ParseCliRequest(const QStringList &arguments, const QStringList &allowedOptions, CliRequest &request)
{
    const auto allowed = [&](const char *option) { return allowedOptions.contains(QLatin1String(option)); };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--")) {
            request.files << arguments.mid(i + 1);
            break;
        }
        // An option that needs a value but stands last matches no branch of its own and ends at
        // the general test for "--", which refuses it. An option missing from allowedOptions goes
        // the same way.
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--preview") && allowed("--preview"))
            request.preview = true;
        else if (argument == QLatin1String("--keep-pictures") && allowed("--keep-pictures"))
            request.keepPictures = true;
        else if (argument == QLatin1String("--output") && allowed("--output") && hasValue)
            request.outputFolder = arguments[++i];
        else if (argument == QLatin1String("--jobs") && allowed("--jobs") && hasValue) {
            // Stepping the index takes the value along with its option, so the loop does not read
            // it again as a file. A repeated option overwrites the earlier value, while --set
            // collects each one.
            if (!ParseJobCount(arguments[++i], request.jobs))
                return false;
        } else if (argument == QLatin1String("--shard") && allowed("--shard") && hasValue)
            request.shard = arguments[++i];
        else if (argument == QLatin1String("--print-commands") && allowed("--print-commands"))
            request.printCommands = true;
        else if (argument == QLatin1String("--dry-run") && allowed("--dry-run"))
            request.dryRun = true;
        else if (argument == QLatin1String("--yes") && allowed("--yes"))
            request.yes = true;
        else if (argument == QLatin1String("--existing") && allowed("--existing") && hasValue)
            request.existing = arguments[++i];
        else if (argument == QLatin1String("--settings") && hasValue)
            request.settingsFile = arguments[++i];
        else if (argument == QLatin1String("--set") && hasValue)
            request.assignments << arguments[++i];
        else if (argument.startsWith(QLatin1String("--")))
            return false;
        else
            request.files << argument;
    }
    // Options alone are not enough: a request without a file is refused.
    return !request.files.isEmpty();
}

RenderSettings LoadCliSettings(const CliRequest &request, const WorkFolders &folders)
{
    // Loaded once and used for both the settings file and the assignments, so the two resolve
    // picture items against the same list.
    const PictureItems items = LibraryPictureItems(folders);
    RenderSettings settings;
    if (!request.settingsFile.isEmpty()) {
        // A folder of that name also counts as missing here.
        if (!QFileInfo(request.settingsFile).isFile())
            throw KalvestaError(Caption::settingsFileMissing + PrintableText(request.settingsFile));
        // The reader and the limits of a preset: a preset is a settings file.
        try {
            settings = ReadRenderSettingsFile(request.settingsFile, items, settings);
        } catch (const KalvestaError &error) {
            // Thrown anew to put the name of the settings file in front of the reader's own
            // reason.
            throw KalvestaError(
                Caption::settingsFileRefused.arg(PrintableText(request.settingsFile), error.text));
        }
    }
    // Applied after the file, so an assignment overrides what the file set. An error in one leaves
    // the function as it was thrown.
    for (const QString &assignment : request.assignments)
        SetRenderSetting(settings, assignment, items);
    return settings;
}

void RequireFiles(const QStringList &files)
{
    // Stops at the first missing file, so the error names one even when several are missing.
    for (const QString &file : files)
        if (IsMissingSource(KindOf(file)))
            throw KalvestaError(FileMissingText(file));
}

QString FileMissingText(const QString &file)
{
    return Caption::fileMissing + PrintableText(file);
}

void RequireUsableWorkFolders(const WorkFolders &folders)
{
    // The folders are made first and judged afterwards by what is on the disk, so a first start
    // with no folders yet passes if they can be made.
    folders.CreateFolders();
    for (const QString &folder : {folders.WorkDir, folders.TempDir}) {
        const QString problem = FolderProblem(folder);
        // The text names the work folder even when its Temp folder is at fault; the reason in
        // brackets names the path concerned.
        if (!problem.isEmpty())
            throw KalvestaError(Caption::workFolderUnusable.arg(PrintableText(folders.WorkDir), problem));
    }
}

void RequireDeployedTools(const Workspace &ws)
{
    const QString probe = ws.ToolPath(ws.tools.FFProbe);
    // True for a missing file as well as for one without the right to execute, so both end in the
    // same error.
    if (!QFileInfo(probe).isExecutable())
        throw KalvestaError(ws.ToolProblem(ToolSet::Check::Unreadable, ws.tools.FFProbe));
}

QString WholePath(const QString &path)
{
    return AbsolutePath(path);
}
