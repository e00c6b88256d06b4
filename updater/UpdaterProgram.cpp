/*
 * Runs the updater from its arguments to an exit status: lock the program, clear leftovers, ask
 * for an offer, then show the window in a local event loop until it closes.
 */
#include "updater/UpdaterProgram.h"

#include "base/ErrorReport.h"
#include "tools/Text.h"
#include "updater/UpdateFiles.h"
#include "updater/UpdaterLock.h"
#include "updater/UpdaterMainForm.h"

#include <QEventLoop>

int RunUpdaterProgram(const QStringList &AArguments)
{
    const QString program = AArguments.value(0);
    if (program.isEmpty())
        return 0;
    // Lives until the function returns, so the lock covers the check, the window and the install.
    const UpdaterLock lock(program);
    if (lock.GetState() == UpdaterLock::State::Busy)
        return 0;
    // Without a lock no update could ever be made safely; that is said, not
    // left to look like "nothing newer".
    if (lock.GetState() == UpdaterLock::State::Unavailable) {
        ReportError(lock.Problem());
        return 1;
    }
    // Only done under the lock, as the files could otherwise belong to another updater's running
    // update.
    RemoveLeftovers(UpdateFilesFor(program));

    std::optional<UpdateOffer> offer;
    try {
        offer = CheckForUpdate(AArguments);
    } catch (const KalvestaError &error) {
        ReportError(error.text);
        return 1;
    }
    if (!offer)
        return 0;

    Updater::TMainForm form(*offer);
    QEventLoop loop;
    QObject::connect(&form, &Updater::TMainForm::Closed, &loop, &QEventLoop::quit);
    form.show();
    loop.exec();
    return form.Failed ? 1 : 0;
}
