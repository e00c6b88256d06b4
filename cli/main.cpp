#include "AppVersion.h"
#include "CliCommand.h"

#include <BuildConfig.h>
#include <QCoreApplication>
#include <QTextStream>

namespace {

void printHelp(QTextStream &out)
{
    out << "kalvesta-cli " << BuildConfig::fileVersion << " - Kalvesta without a window\n\n"
        << "usage: kalvesta-cli --version | --help | COMMAND [ARGUMENTS]\n\n";
    if (!CliCommands().isEmpty())
        out << "commands:\n";
    for (const CliCommand &command : CliCommands())
        out << "  " << command.usage << "\n";
    out << "\nThe work folder is ${XDG_DATA_HOME:-~/.local/share}/Kalvesta/; the tools are taken from its Bin/ folder.\n";
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kalvesta"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments().mid(1);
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
