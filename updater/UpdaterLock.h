#pragma once

#include <QString>

// Lets one updater at a time work on an installed program: an exclusive
// lock on a file in the user's runtime folder, named after the program's
// real path. The system drops the lock when its holder ends, however it
// ends, so a killed updater never blocks the next one.
class UpdaterLock
{
public:
    explicit UpdaterLock(const QString &AProgram);
    ~UpdaterLock();
    UpdaterLock(const UpdaterLock &) = delete;
    UpdaterLock &operator=(const UpdaterLock &) = delete;

    // False when another updater holds the lock (or no lock could be made).
    bool IsHeld() const { return m_handle >= 0; }

    // The lock file for a program.
    static QString LockFileFor(const QString &AProgram);

private:
    int m_handle = -1;
};
