#pragma once

#include <QString>
#include <QStringView>

// Seconds of a time text laid out as "hh:nn:ss" (hours, minutes and seconds at
// fixed places, anything after the eighth character ignored); a part that is
// not a whole number counts as 0.
int TimeTextSeconds(QStringView text);

// The expected length of a job's output in whole seconds: the source's length
// less the trimmed seconds, divided by the speed factor, rounded to the nearest
// whole number with a half going to the even neighbour.
int ExpectedSeconds(int durationSeconds, int timeStart, int timeEnd, int videoSpeed);

// Follows one ffmpeg run's console output, chunk by chunk, and turns it into a
// progress percentage: the first usable "Duration: " report gives the expected
// length, every later "time=" … "bitrate" report a percentage of it. Chunks may
// split lines or words anywhere; only the unfinished line is kept, so a call
// costs time in proportion to its chunk, never to the length of the log.
class RenderProgress
{
public:
    RenderProgress(int timeStart, int timeEnd, int videoSpeed);

    // Reads a chunk; true when a whole progress report in it changed Percent().
    bool Append(QStringView chunk);

    // The expected length in seconds; 0 while not known.
    int Expected() const { return m_expected; }
    bool HasPercent() const { return m_hasPercent; }
    int Percent() const { return m_percent; }
    // The percentage as shown ("80%"), empty before the first report.
    QString PercentText() const;

private:
    bool ReadLine();
    void ReadDuration();
    bool ReadReports();

    int m_timeStart;
    int m_timeEnd;
    int m_videoSpeed;
    QString m_line;
    qsizetype m_reportFrom = 0;
    bool m_durationRead = false;
    int m_expected = 0;
    bool m_hasPercent = false;
    int m_percent = 0;
};
