/*
 * Starts the updater application and passes its arguments, without its own name, to
 * RunUpdaterProgram.
 */
#include "base/ErrorReport.h"
#include "updater/UpdaterProgram.h"

int main(int argc, char *argv[])
{
    KalvestaApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalvesta Updater"));
    ApplyLightStyle();
    return RunUpdaterProgram(QApplication::arguments().mid(1));
}
