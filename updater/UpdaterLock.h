#pragma once

#include "updater/FileHandle.h"

#include <QString>

// Lets one updater at a time work on an installed program: an exclusive
// lock found from the program's folder alone, so every updater for that
// folder meets it whatever its environment, and every spelling of the
// folder's path (links, bind mounts, a renamed parent) too. It is the hidden
// file .kalvesta-updater-<device>-<inode>.lock in the folder itself, named
// after the folder's identity; only those who can write the folder can make
// it, so nobody who could not update the program can squat on it. A user who
// cannot write the folder can change nothing in it and could not install
// anyway: such updaters lock the folder itself instead, which keeps them to
// one at a time without ever holding up one that can write. The system drops
// the lock when its holder ends, however it ends, so a killed updater never
// blocks the next one.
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

    // Where the lock file of the program lies (empty when its folder is not
    // there).
    static QString LockFileFor(const QString &AProgram);

private:
    void TakeAt(const QString &AFileName);
    void TakeFolder(const QString &AFolder);
    void Lock(FileHandle AHandle, const QString &AShown);

    FileHandle m_handle;
    State m_state = State::Unavailable;
    QString m_problem;
};
