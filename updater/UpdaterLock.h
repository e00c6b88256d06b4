#pragma once

#include "updater/FileHandle.h"

#include <QString>

// Lets one updater at a time work on an installed program: an exclusive
// lock on a file named after the identity (device and inode) of the
// program's folder, so every spelling of its path (links, bind mounts, a
// renamed parent) meets the same lock. The file lies in the user's runtime
// folder when that is the user's own and writable by nobody else (no other
// local user can squat on it), otherwise in the program's own folder. The
// system drops the lock when its holder ends, however it ends, so a killed
// updater never blocks the next one.
class UpdaterLock
{
public:
    enum class State {
        Held,       // this updater may work on the program
        Busy,       // another updater holds it
        Unavailable // no lock could be made; Problem() says why
    };

    explicit UpdaterLock(const QString &AProgram);

    State GetState() const { return m_state; }
    bool IsHeld() const { return m_state == State::Held; }
    // Why no lock could be made, for the user.
    QString Problem() const { return m_problem; }

    // Where the lock of the program lies (empty when its folder is not there).
    static QString LockFileFor(const QString &AProgram);

private:
    void TakeAt(const QString &AFileName);

    FileHandle m_handle;
    State m_state = State::Unavailable;
    QString m_problem;
};
