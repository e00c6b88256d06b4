#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One piece of an ffmpeg option text together with the arguments it stands
// for. The text is what the user reads (paths in double quotes, blanks kept
// exactly); the arguments are what runs. Building both from one piece keeps
// them from ever telling different stories.
struct OptionPiece
{
    QString text;
    QStringList arguments;
};

// The pieces of one command in order.
class OptionPieces
{
public:
    void add(const OptionPiece &piece) { m_pieces << piece; }
    void add(const QString &text, const QStringList &arguments) { m_pieces << OptionPiece{text, arguments}; }

    QString text() const;
    QStringList arguments() const;

private:
    QList<OptionPiece> m_pieces;
};

// ` -i "PATH"`: one input file.
OptionPiece InputPiece(const QString &path);
