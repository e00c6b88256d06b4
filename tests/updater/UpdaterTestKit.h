#pragma once

#include "tests/support/ProcessState.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

// A throwaway private key in PEM form (Ed25519 unless another OpenSSL key
// type is named); never stored anywhere.
QByteArray MakeTestKeyPem(const char *keyType = "ED25519");

// The built stand-in program carrying the version note 1.1.1.build, and the
// one carrying the note's bytes only as plain data.
QString StandInPath(int build);
QString StandInWithoutNotePath();
QByteArray StandInBytes(int build);

QByteArray ReadBytes(const QString &fileName);
void WriteBytes(const QString &fileName, const QByteArray &bytes, bool executable = false);

// Waits (up to a generous limit) until the process has ended; true when it
// has. The updater's event loop turns while running copies close, so the end
// may have been taken note of already.
bool WaitForEnd(QProcess &process);

// Waits (up to a generous limit) until the file holds whole lines and returns
// its text. The stand-ins end what they write with a newline, the mark that
// the writing is done: a file that merely exists may still be empty.
QString WaitForFileText(const QString &fileName);
