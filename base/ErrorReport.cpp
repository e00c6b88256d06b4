/*
 * Keeps exceptions out of Qt's event delivery by running it inside ReportErrors, which shows the
 * error's text and returns normally, and installs the application's style.
 */
#include "base/ErrorReport.h"

#include "base/FocusFrameStyle.h"
#include "base/MsgDlg.h"
#include "tools/Text.h"

#include <QStyle>
#include <QStyleFactory>

void ReportError(const QString &text)
{
    ShowMsgDlg(mtError, text, 0);
}

void ReportErrors(const std::function<void()> &work)
{
    try {
        work();
    } catch (const KalvestaError &error) {
        ReportError(error.text);
    } catch (const std::exception &error) {
        ReportError(QString::fromLocal8Bit(error.what()));
    }
}

KalvestaApplication::KalvestaApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool KalvestaApplication::notify(QObject *receiver, QEvent *event)
{
    // Stays false when a handler throws, as the assignment is then skipped.
    bool handled = false;
    ReportErrors([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void ApplyLightStyle()
{
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        // The proxy style takes ownership of fusion, which stays alive for the palette call below.
        QApplication::setStyle(new FocusFrameStyle(fusion));
        QApplication::setPalette(fusion->standardPalette());
    }
}
