#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Seconds of a time text "[-]h…h:mm:ss[.ff…]" to the fraction; nothing when
// the text is no such time ("N/A").
std::optional<double> ExactTimeSeconds(QStringView text);

// The expected length of a job's output in whole seconds: the source's length
// less the trimmed seconds, divided by the speed factor, rounded to the nearest
// whole number with a half going to the even neighbour.
int ExpectedSeconds(int durationSeconds, int timeStart, int timeEnd, int videoSpeed);

// Follows one ffmpeg run's console output, chunk by chunk, and turns it into a
// progress percentage: every "time=" … "bitrate" report is a percentage of
// the job's expected length. That length is the job's own (from the probe,
// worked out once before the run); only when the probe knew none does the
// first usable "Duration: " report give it. Chunks may
// split lines or words anywhere without changing the result; only the
// unfinished line is kept, and each search goes on where the previous chunk's
// stopped, so a call costs time in proportion to its chunk, never to the
// length of the log or of a line.
class RenderProgress
{
public:
    // plannedSeconds: the job's expected output length, 0 when the probe knew none.
    RenderProgress(int timeStart, int timeEnd, int videoSpeed, double plannedSeconds = 0);

    // Reads a chunk; true when a whole progress report in it changed Percent().
    bool Append(QStringView chunk);

    // The expected length in seconds; 0 while not known.
    int Expected() const { return m_expected; }
    bool HasPercent() const { return m_hasPercent; }
    int Percent() const { return m_percent; }
    // The percentage as shown ("80%"), empty before the first report.
    QString PercentText() const;

    // The expected length to the fraction of a second: the planned one, else
    // the source's length as ffmpeg read it, less the trims, at the speed;
    // nothing while neither is known.
    std::optional<double> ExactExpected() const;
    // The output time of the last whole progress report, to the fraction;
    // nothing before the first. ffmpeg's last report tells how much it wrote.
    std::optional<double> LastTime() const { return m_lastTime; }

private:
    bool ReadLine();
    void ReadDuration();
    bool ReadReports();
    void StartLine();
    // The first key at or after from that lies not wholly in text searched before.
    qsizetype FindFresh(const QString &key, qsizetype from) const;

    int m_timeStart;
    int m_timeEnd;
    int m_videoSpeed;
    QString m_line;
    qsizetype m_reportFrom = 0;
    qsizetype m_scanned = 0;  // m_line up to here holds no key searched for
    qsizetype m_keyAt = -1;   // the "Duration: " or "time=" awaiting its end
    bool m_lineSpent = false; // the line's duration report had no value
    bool m_durationRead = false;
    int m_expected = 0;
    bool m_hasPercent = false;
    int m_percent = 0;
    std::optional<double> m_sourceSeconds;
    double m_planned = 0;
    std::optional<double> m_lastTime;
};
