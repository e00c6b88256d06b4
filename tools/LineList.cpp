/*
 * Converts between text files and lists of lines, and looks up values in such lists. ReadLinesFile
 * limits the size before decoding, splits the text through SplitLines and LineKeeper, and checks
 * line lengths last. Failures to open, read within the limits or save surface as KalvestaError
 * with a message for the user.
 */
#include "tools/LineList.h"

#include "tools/LineKeeper.h"
#include "tools/Text.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

QStringList SplitLines(QStringView text)
{
    LineKeeper keeper;
    keeper.appendText(text);
    return keeper.lines();
}

QString ValueOf(const QStringList &lines, const QString &key)
{
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        // The text before "=" is compared untrimmed and only the first "=" splits: "Name=a=b"
        // gives "a=b" for the key "name", while "name =x" does not match.
        if (QStringView(line).left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

namespace {
namespace Caption {
const QString unreadable = QStringLiteral("%1 okunamadı:\n%2");
const QString tooLarge = QStringLiteral("dosya 1 MiB'tan büyük");
const QString lineTooLong = QStringLiteral("%1. satır 4 KiB'tan uzun (\"%2…\")");
} // namespace Caption

constexpr qint64 maxFileBytes = 1024 * 1024;
constexpr qsizetype maxLineBytes = 4 * 1024;
// How much of an overlong line its message shows.
constexpr qsizetype shownLineStart = 40;

void refuseLongLines(const QString &path, const QStringList &lines)
{
    for (qsizetype index = 0; index < lines.size(); ++index) {
        // One UTF-16 unit needs at most three UTF-8 bytes, so 1365 units (4095 bytes at most) pass
        // without conversion, and from 1366 on the bytes are counted.
        const QString &line = lines[index];
        // Each character takes at least one byte; count exactly only near the limit.
        if (line.size() > maxLineBytes ||
            (line.size() * 3 > maxLineBytes && line.toUtf8().size() > maxLineBytes))
            throw KalvestaError(Caption::unreadable.arg(
                path, Caption::lineTooLong.arg(index + 1).arg(line.left(shownLineStart))));
    }
}
} // namespace

QStringList ReadLinesFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw KalvestaError(Caption::unreadable.arg(path, file.errorString()));
    // Read one byte past the limit rather than trust the size a special file reports.
    const QByteArray bytes = file.read(maxFileBytes + 1);
    if (bytes.size() > maxFileBytes)
        throw KalvestaError(Caption::unreadable.arg(path, Caption::tooLarge));
    auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8),
                           QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    // ConvertInitialBom leaves the mark in the text. Unless removed, it would become part of the
    // first line's key and ValueOf would miss it.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = SplitLines(text);
    refuseLongLines(path, lines);
    return lines;
}

void WriteLinesFile(const QString &path, const QStringList &lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw KalvestaError(QStringLiteral("%1 yazılamadı:\n%2").arg(path, file.errorString()));
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    // The result needs no check here: QSaveFile remembers a write error and commit then fails,
    // leaving the earlier file as it was.
    file.write(bytes);
    if (!file.commit())
        throw KalvestaError(QStringLiteral("%1 yazılamadı:\n%2").arg(path, file.errorString()));
}
