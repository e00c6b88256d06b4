#include "ErrorReport.h"
#include "TMainForm.h"
#include "TurkishQtTexts.h"
#include "UpdaterLaunch.h"

#include <BuildConfig.h>

int main(int argc, char *argv[])
{
    KalvestaApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalvesta"));
    StartUpdater(QApplication::applicationFilePath(), QString::fromUtf8(BuildConfig::updateManifestUrl));
    ApplyLightStyle();
    InstallTurkishQtTexts();

    TMainForm mainForm(Workspace{WorkFolders::Standard(), ToolSet::Configured()});
    mainForm.show();
    return QApplication::exec();
}
