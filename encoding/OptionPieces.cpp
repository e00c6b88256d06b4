/*
 * Joins a command's pieces in the order they were added, as display text or as an argument list.
 */
#include "encoding/OptionPieces.h"

QString OptionPieces::text() const
{
    QString text;
    for (const OptionPiece &piece : m_pieces)
        text += piece.text;
    return text;
}

QStringList OptionPieces::arguments() const
{
    QStringList arguments;
    for (const OptionPiece &piece : m_pieces)
        arguments += piece.arguments;
    return arguments;
}

OptionPiece InputPiece(const QString &path)
{
    // The quotes belong to the text alone.
    return {QStringLiteral(" -i \"") + path + u'"', {QStringLiteral("-i"), path}};
}
