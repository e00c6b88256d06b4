#pragma once

#include <QString>
#include <QStringList>

// "Aynı Anda": how many render jobs "Başlat" runs at once. A setting of the
// program, kept in the settings file by its item text; no render setting, so
// choosing a preset never changes it. The command line has --jobs instead.
namespace ParallelJobs {

// The choices in list order: "1" up to the number of cores, at least "2".
const QStringList &Items();
// The jobs at once of a choice; one for an index outside the list.
int JobsAt(int index);
// The choice an item text names, as the settings file holds it; the first
// for a text that names none (missing, damaged, or a count this machine does
// not offer), so a start never fails on it.
int IndexOf(const QString &text);

} // namespace ParallelJobs
