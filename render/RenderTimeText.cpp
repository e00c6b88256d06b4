#include "RenderTimeText.h"

#include <QLocale>

namespace {

// The locale's long time format without its time zone: a log row shows the
// time of day, and a zone name would also turn up in elapsed times.
QString longTimeLayout()
{
    QString layout = QLocale::system().timeFormat(QLocale::LongFormat);
    layout.remove(u't');
    return layout.trimmed();
}

// An elapsed time must not read "12:00:05 AM": hours count from 0 to 23.
QString elapsedLayout()
{
    QString layout = longTimeLayout();
    layout.remove(QStringLiteral("AP"), Qt::CaseInsensitive);
    layout.replace(u'h', u'H');
    return layout.trimmed();
}

} // namespace

QString ClockText(const QTime &time)
{
    return QLocale::system().toString(time, longTimeLayout());
}

QString ElapsedText(qint64 milliseconds)
{
    const QTime dial = QTime(0, 0).addSecs(static_cast<int>((milliseconds / 1000) % 86400));
    return QLocale::system().toString(dial, elapsedLayout());
}
