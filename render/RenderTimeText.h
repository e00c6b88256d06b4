#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

// Times in the render log: the system's long time format, to the second.

// A time of day, for the start and end columns.
QString ClockText(const QTime &time);
QString ClockText(const QTime &time, const QLocale &locale);

// An elapsed time in whole seconds, in the same layout on a 24-hour dial.
QString ElapsedText(qint64 milliseconds);
QString ElapsedText(qint64 milliseconds, const QLocale &locale);
