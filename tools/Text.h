#pragma once

#include <QString>
#include <stdexcept>

// Removes leading and trailing blanks and control characters (everything up
// to U+0020), the way the program tests a name or folder for "empty".
QString TrimBlanks(const QString &text);

// An unexpected failure that reaches the application's general error report;
// its text is shown to the user as it stands.
class KalvestaError : public std::runtime_error
{
public:
    explicit KalvestaError(const QString &message) : std::runtime_error(message.toStdString()), text(message)
    {
    }
    QString text;
};
