#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// An output name is claimed on its folder before its job starts, so no two
// jobs ever write one name: not two jobs of a run, not two runs, not shares
// of a batch started together on machines sharing the folder. The claim is a
// small file beside the final name, made with an exclusive create (which the
// file system decides atomically, over NFS too): ".kv-claim-<digest of the
// name>", holding this machine's host tag and the process number, so a later
// run can tell a claim left by a killed program.

// The claim file of a final path.
QString ClaimPath(const QString &finalPath);

// Claims the name: Taken when someone (this run included) holds it already,
// Impossible when the folder takes no file (it is gone, read-only, full).
enum class ClaimResult { Claimed, Taken, Impossible };
ClaimResult ClaimOutputName(const QString &finalPath);

// Gives a claimed name up.
void ReleaseOutputName(const QString &finalPath);

// Claims a name for a job whose output is named after baseName with the
// extension: wanted first (when replaceExisting is false only while no file
// is there), then "baseName (2).ext", "(3)" … the first that is neither
// claimed nor a file yet. Empty when the folder takes no file at all.
QString ClaimFreeName(const QString &wanted, bool replaceExisting, const QString &baseName,
                      const QString &extension);

// Whether the file is a claim, and whether its program is gone (it ended on
// this machine, or the claim has lain for a day): a killed program's claims
// are swept with its temporary outputs. The claim is asked and read by its
// path's bytes, and only as a plain file (never through a link).
bool IsOutputClaim(const QString &fileName);
bool IsLeftoverClaim(const QString &claimPath);

// The names one runner holds; whatever is still held goes when it goes.
class HeldClaims
{
public:
    HeldClaims() = default;
    HeldClaims(const HeldClaims &) = delete;
    HeldClaims &operator=(const HeldClaims &) = delete;
    ~HeldClaims();

    // ClaimFreeName, remembered. A folder that takes no file gives wanted
    // unclaimed: nothing can be written there, and the job's own failure
    // tells why better than a claim could.
    QString Take(const QString &wanted, bool replaceExisting, const QString &baseName,
                 const QString &extension);
    void Release(const QString &finalPath);

private:
    QStringList m_held;
};

// The names a run would claim, found as HeldClaims finds them, without making
// a claim file (a dry run, the estimate before a run): a name another running
// program holds is taken, one held by a program that is gone is free (the
// run's sweep removes such claims before it claims), and each name handed
// out here is taken for the jobs after it.
class ClaimPreview
{
public:
    QString Take(const QString &wanted, bool replaceExisting, const QString &baseName,
                 const QString &extension);

private:
    QSet<QString> m_taken;
};
