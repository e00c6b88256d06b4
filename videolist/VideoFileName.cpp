#include "videolist/VideoFileName.h"

#include "videolist/SourceFile.h"

#include <QCollator>
#include <algorithm>

QString FileExtension(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype separator = path.lastIndexOf(u'/');
    if (dot < 0 || dot < separator)
        return {};
    return path.mid(dot);
}

QString TypeText(const QString &path)
{
    return FileExtension(path).mid(1);
}

const QStringList &VideoExtensions()
{
    static const QStringList extensions = {"mp4",  "mkv", "avi", "flv",  "mov", "m4v", "3gp", "webm", "mts",
                                           "m2ts", "ts",  "mpg", "mpeg", "vob", "wmv", "asf", "ogv",  "mxf"};
    return extensions;
}

bool IsVideoFileName(const QString &path)
{
    const QString extension = FileExtension(path);
    return extension.size() > 1 && VideoExtensions().contains(extension.mid(1), Qt::CaseInsensitive);
}

QString AnyCasePattern(const QString &extension)
{
    QString pattern = QStringLiteral("*.");
    for (const QChar c : extension) {
        if (c.toLower() == c.toUpper())
            pattern += c;
        else
            pattern += u'[' + c.toLower() + c.toUpper() + u']';
    }
    return pattern;
}

SortedPaths SortVideoPaths(const QStringList &paths)
{
    SortedPaths sorted;
    for (const QString &path : paths) {
        const PathKind kind = KindOf(path);
        if (IsMissingSource(kind))
            sorted.missing << path;
        else if (kind != PathKind::RegularFile)
            sorted.unusable.append({path, SourceFileProblem(path, kind)});
        else if (!IsVideoFileName(path))
            sorted.otherKinds << path;
        else
            sorted.videos << path;
    }
    return sorted;
}

namespace {

// The text up to where a run of digits starts or ends.
QStringView NextRun(QStringView text)
{
    const bool digits = text.front().isDigit();
    qsizetype end = 1;
    while (end < text.size() && text[end].isDigit() == digits)
        ++end;
    return text.first(end);
}

// Digit runs by their value (leading zeros aside, a longer run is larger);
// of equal values the one with more leading zeros first, as it would sort
// as text, so 07 and 7 still have an order.
int CompareNumbers(QStringView a, QStringView b)
{
    const auto significant = [](QStringView run) {
        qsizetype zeros = 0;
        while (zeros + 1 < run.size() && run[zeros] == u'0')
            ++zeros;
        return run.sliced(zeros);
    };
    const QStringView x = significant(a);
    const QStringView y = significant(b);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    if (const int order = x.compare(y))
        return order;
    return int(b.size() - a.size());
}

// Not QCollator's numeric mode alone: under the C locale it sorts digits
// as letters.
bool NaturallyBefore(const QCollator &letters, QStringView a, QStringView b)
{
    while (!a.isEmpty() && !b.isEmpty()) {
        QStringView x = NextRun(a);
        QStringView y = NextRun(b);
        const bool numbers = x.front().isDigit() && y.front().isDigit();
        // Text is compared as far as both have it, so "A.mp4" and "a2.mp4"
        // meet at "." against "2".
        if (!numbers) {
            const qsizetype common = qMin(x.size(), y.size());
            x = x.first(common);
            y = y.first(common);
        }
        if (const int order = numbers ? CompareNumbers(x, y) : letters.compare(x, y))
            return order < 0;
        a = a.sliced(x.size());
        b = b.sliced(y.size());
    }
    return a.isEmpty() && !b.isEmpty();
}

} // namespace

void SortNaturally(QStringList &paths)
{
    QCollator letters;
    letters.setCaseSensitivity(Qt::CaseInsensitive);
    // Names that compare equal (A.MP4 and a.mp4) keep their given order.
    std::stable_sort(paths.begin(), paths.end(), [&letters](const QString &a, const QString &b) {
        return NaturallyBefore(letters, a, b);
    });
}
