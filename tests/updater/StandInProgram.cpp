// A tiny program standing in for Kalvesta in the updater's tests. It carries
// the version note 1.1.1.STANDIN_BUILD (or, with STANDIN_NOTE_AS_DATA, the
// same bytes as plain data only). Started with "--wait" it waits until it is
// ended; started without arguments it appends its build number to
// started.txt beside itself and ends.
#include "updater/VersionNoteLayout.h"

#include <fstream>
#include <string>
#include <unistd.h>

#ifdef STANDIN_NOTE_AS_DATA
[[gnu::used]] const VersionNote standInVersionBytes = MakeVersionNote(1, 1, 1, STANDIN_BUILD);
#else
KALVESTA_VERSION_NOTE(1, 1, 1, STANDIN_BUILD);
#endif

int main(int argc, char *argv[])
{
    if (argc > 1 && std::string(argv[1]) == "--wait") {
        for (;;)
            ::pause();
    }
    char self[4096] = {};
    const ssize_t size = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string folder(self, size > 0 ? size_t(size) : 0);
    folder = folder.substr(0, folder.rfind('/'));
    std::ofstream(folder + "/started.txt", std::ios::app) << STANDIN_BUILD << "\n";
    return 0;
}
