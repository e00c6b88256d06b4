#include "LineList.h"

#include "LineKeeper.h"
#include "Text.h"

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
        if (QStringView(line).left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

QStringList ReadLinesFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw KalvestaError(QStringLiteral("%1 okunamadı:\n%2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8), QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return SplitLines(text);
}

void WriteLinesFile(const QString &path, const QStringList &lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw KalvestaError(QStringLiteral("%1 yazılamadı:\n%2").arg(path, file.errorString()));
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    file.write(bytes);
    if (!file.commit())
        throw KalvestaError(QStringLiteral("%1 yazılamadı:\n%2").arg(path, file.errorString()));
}
