#include "base/AppVersion.h"
#include "cli/CliCommand.h"
#include "tools/FileNameCodec.h"

#include <BuildConfig.h>
#include <QCoreApplication>
#include <QTextStream>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

void printHelp(QTextStream &out)
{
    out << "kalvesta-cli " << BuildConfig::fileVersion << " - Kalvesta without a window\n\n"
        << "usage: kalvesta-cli --version | --help | COMMAND [ARGUMENTS]\n\n";
    if (!CliCommands().isEmpty())
        out << "commands:\n";
    for (const CliCommand &command : CliCommands())
        out << "  " << command.usage << "\n";
    out << "\nThe work folder is ${XDG_DATA_HOME:-~/.local/share}/Kalvesta/; the tools are taken from its "
           "Bin/ folder\n"
        << "when it holds them, else from the copies installed with the program (../lib/kalvesta/).\n";
}

// A missing standard stream (`2>&-`) would hand its number to the next file
// or pipe opened, and progress text would land there.
void KeepStandardStreamsOpen()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && ::open("/dev/null", O_RDWR) != fd)
            std::_Exit(2);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    KeepStandardStreamsOpen();
    // A closed reader of the output (`… 2>&1 | head`) costs only the text
    // written to it, not the run and its tools.
    ::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kalvesta"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    // File names are bytes: QCoreApplication::arguments() would lose those
    // that are not UTF-8.
    QStringList arguments = ArgumentsFromArgv(argc, argv);
    if (arguments.isEmpty()) {
        printHelp(err);
        return 2;
    }
    const QString first = arguments.takeFirst();
    if (first == QLatin1String("--version")) {
        out << "Kalvesta " << GetVersionText() << " (" << BuildConfig::fileVersion << ")\n";
        return 0;
    }
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        printHelp(out);
        return 0;
    }
    for (const CliCommand &command : CliCommands()) {
        if (first == QLatin1String(command.name))
            return command.run(arguments, out, err);
    }
    err << "kalvesta-cli: unknown command '" << first << "'\n\n";
    printHelp(err);
    return 2;
}
