#pragma once

#include <QApplication>
#include <functional>

// The application's general error report: an error that escapes an event
// handler is shown in the message dialog with its text, and the program goes on.
void ReportError(const QString &text);

// Runs work and reports any error it raises instead of letting it escape.
void ReportErrors(const std::function<void()> &work);

class KalvestaApplication : public QApplication
{
public:
    KalvestaApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// The "Light" look: Qt's Fusion style with its light palette, and a focus
// frame on every button.
void ApplyLightStyle();
