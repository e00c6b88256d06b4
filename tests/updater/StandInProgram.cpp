// A tiny program standing in for Kalvesta in the updater's tests. It carries
// the version note 1.1.1.STANDIN_BUILD (or, with STANDIN_NOTE_AS_DATA, the
// same bytes as plain data only). Started without arguments it appends its
// build number to started.txt beside itself and ends. Otherwise it waits:
//   --wait                      until it is ended
//   --close-on-term             closes in order on SIGTERM: writes "closed" to
//                               closed.txt beside itself and exits 0
//   --close-on-term-when-told   the same, but exits only once go.txt appears
//   --ignore-term               ignores SIGTERM
// All but --wait write "ready" to ready.txt once they wait.
#include "updater/VersionNoteLayout.h"

#include <csignal>
#include <fstream>
#include <string>
#include <unistd.h>

#ifdef STANDIN_NOTE_AS_DATA
[[gnu::used]] const VersionNote standInVersionBytes = MakeVersionNote(1, 1, 1, STANDIN_BUILD);
#else
KALVESTA_VERSION_NOTE(1, 1, 1, STANDIN_BUILD);
#endif

namespace {

volatile std::sig_atomic_t termed = 0;

void OnTerm(int)
{
    termed = 1;
}

std::string OwnFolder()
{
    char self[4096] = {};
    const ssize_t size = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    const std::string path(self, size > 0 ? size_t(size) : 0);
    return path.substr(0, path.rfind('/'));
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--ignore-term")
        std::signal(SIGTERM, SIG_IGN);
    if (mode == "--close-on-term" || mode == "--close-on-term-when-told")
        std::signal(SIGTERM, OnTerm);
    if (!mode.empty()) {
        // SIGTERM stays blocked except inside sigsuspend, so it cannot slip
        // in between the test of the flag and the wait.
        sigset_t term, waiting;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        sigprocmask(SIG_BLOCK, &term, &waiting);
        sigdelset(&waiting, SIGTERM);
        if (mode != "--wait")
            std::ofstream(OwnFolder() + "/ready.txt", std::ios::app) << "ready\n";
        while (!termed)
            sigsuspend(&waiting);
        std::ofstream(OwnFolder() + "/closed.txt", std::ios::app) << "closed\n";
        while (mode == "--close-on-term-when-told" && ::access((OwnFolder() + "/go.txt").c_str(), F_OK) != 0)
            ::usleep(10000);
        return 0;
    }
    std::ofstream(OwnFolder() + "/started.txt", std::ios::app) << STANDIN_BUILD << "\n";
    return 0;
}
