#include "app/KalvestaMain.h"

#include "app/TMainForm.h"
#include "app/UpdaterLaunch.h"
#include "base/ErrorReport.h"
#include "base/TurkishQtTexts.h"
#include "tools/FileNameCodec.h"
#include "tools/StopSignals.h"

#include <BuildConfig.h>
#include <QIcon>
#include <QTimer>

namespace {

// The reverse-DNS name of the desktop entry, so the desktop matches the
// window with its entry and icon.
const QString desktopFileName = QStringLiteral("org.kalvesta.Kalvesta");

} // namespace

int RunKalvesta(int &argc, char **argv, const std::function<void(TMainForm &)> &script)
{
    KalvestaApplication app(argc, argv);
    Q_INIT_RESOURCE(kalvesta);
    QApplication::setApplicationName(QStringLiteral("Kalvesta"));
    QApplication::setDesktopFileName(desktopFileName);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kalvesta/kalvesta.svg")));
    StartUpdater(QApplication::applicationFilePath(), QString::fromUtf8(BuildConfig::updateManifestUrl));
    ApplyLightStyle();
    InstallTurkishQtTexts();

    TMainForm mainForm(Workspace::Standard(QApplication::applicationDirPath()));
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::StopRequested, &mainForm, &TMainForm::CloseOnSignal);
    mainForm.show();
    // argv as QApplication left it (its own options taken out), read
    // losslessly: QApplication::arguments() would lose a name's bytes that
    // are not UTF-8.
    mainForm.AddCommandLineFiles(ArgumentsFromArgv(argc, argv));
    if (script)
        QTimer::singleShot(0, &mainForm, [&mainForm, &script] { script(mainForm); });
    return QApplication::exec();
}
