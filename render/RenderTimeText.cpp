#include "render/RenderTimeText.h"

#include <QLocale>

namespace {

// The locale's long time format without its time zone: a log row shows the
// time of day, and a zone name would also turn up in elapsed times.
QString longTimeLayout(const QLocale &locale)
{
    QString layout = locale.timeFormat(QLocale::LongFormat);
    layout.remove(u't');
    return layout.trimmed();
}

// An elapsed time must not read "12:00:05 AM": hours count from 0 to 23.
QString elapsedLayout(const QLocale &locale)
{
    QString layout = longTimeLayout(locale);
    layout.remove(QStringLiteral("AP"), Qt::CaseInsensitive);
    layout.replace(u'h', u'H');
    return layout.trimmed();
}

} // namespace

QString ClockText(const QTime &time)
{
    return ClockText(time, QLocale::system());
}

QString ClockText(const QTime &time, const QLocale &locale)
{
    return locale.toString(time, longTimeLayout(locale));
}

QString ElapsedText(qint64 milliseconds)
{
    return ElapsedText(milliseconds, QLocale::system());
}

QString ElapsedText(qint64 milliseconds, const QLocale &locale)
{
    const QTime dial = QTime(0, 0).addSecs(static_cast<int>((milliseconds / 1000) % 86400));
    return locale.toString(dial, elapsedLayout(locale));
}
