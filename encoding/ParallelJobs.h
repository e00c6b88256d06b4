#pragma once

#include <QString>
#include <QStringList>

// "Otomatik" for how many jobs run at once: the first choice of "Aynı Anda"
// and `--jobs auto`; the job plan (render/JobPlan.h) decides the count.
inline constexpr int kAutomaticJobs = 0;

// "Aynı Anda": how many render jobs "Başlat" runs at once. A setting of the
// program, kept in the settings file by its item text; no render setting, so
// choosing a preset never changes it. The command line has --jobs instead.
namespace ParallelJobs {

// The choices in list order: "Otomatik", then "1" up to the number of cores,
// at least "2", so each count stands at its own index.
const QStringList &Items();
// The jobs at once of a choice: kAutomaticJobs for "Otomatik" and for an
// index outside the list, else the count.
int JobsAt(int index);
// The choice an item text names, as the settings file holds it; "Otomatik"
// for a text that names none (missing, damaged, or a count this machine does
// not offer), so a start never fails on it.
int IndexOf(const QString &text);

} // namespace ParallelJobs
