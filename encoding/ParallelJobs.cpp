#include "encoding/ParallelJobs.h"

#include <QThread>

namespace {
namespace Caption {
const QString automaticJobs = QStringLiteral("Otomatik");
} // namespace Caption
} // namespace

namespace ParallelJobs {

// Counts up to at least two, so the choice is there on a single core too; the
// jobs share the cores, so more jobs than cores only take turns on them.
const QStringList &Items()
{
    static const QStringList items = [] {
        QStringList choices{Caption::automaticJobs};
        for (int count = 1; count <= qMax(2, QThread::idealThreadCount()); ++count)
            choices << QString::number(count);
        return choices;
    }();
    return items;
}

int JobsAt(int index)
{
    return index > 0 && index < Items().size() ? Items().at(index).toInt() : kAutomaticJobs;
}

int IndexOf(const QString &text)
{
    return qMax(0, int(Items().indexOf(text.trimmed())));
}

} // namespace ParallelJobs
