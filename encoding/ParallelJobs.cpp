#include "encoding/ParallelJobs.h"

#include <QThread>

namespace ParallelJobs {

// At least two, so the choice is there on a single core too. More jobs than
// cores only share the cores: each ffmpeg already uses all of them, so the
// gain of running side by side is the start-up and probing of one job
// overlapping another's encoding.
const QStringList &Items()
{
    static const QStringList items = [] {
        QStringList counts;
        for (int count = 1; count <= qMax(2, QThread::idealThreadCount()); ++count)
            counts << QString::number(count);
        return counts;
    }();
    return items;
}

int JobsAt(int index)
{
    return index >= 0 && index < Items().size() ? Items().at(index).toInt() : 1;
}

int IndexOf(const QString &text)
{
    return qMax(0, int(Items().indexOf(text.trimmed())));
}

} // namespace ParallelJobs
