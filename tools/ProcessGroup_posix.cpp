#include "tools/ProcessGroup.h"

#include "tools/FileNameCodec.h"

#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <memory>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace {

// A vector of C strings as execve takes it, made in the parent: between fork
// and exec nothing may allocate.
struct CStrings
{
    std::vector<QByteArray> words;
    std::vector<char *> pointers;

    explicit CStrings(const QStringList &texts)
    {
        for (const QString &text : texts)
            words.push_back(FileNameBytes(text));
        for (QByteArray &word : words)
            pointers.push_back(word.data());
        pointers.push_back(nullptr);
    }
};

// What the child executes: the program, its arguments and, when the process
// was given one, its own environment (else the program's).
struct ExecVector
{
    CStrings argv;
    CStrings environment;
    bool ownEnvironment;

    ExecVector(const QString &program, const QStringList &arguments, const QStringList &variables)
        : argv(QStringList{program} + arguments), environment(variables), ownEnvironment(!variables.isEmpty())
    {
    }

    void Execute() const
    {
        if (argv.words.front().isEmpty())
            return;
        char *const *variables = ownEnvironment ? environment.pointers.data() : environ;
        ::execve(argv.pointers.front(), argv.pointers.data(), variables);
    }
};

void JoinOwnGroup(pid_t parent)
{
    ::setpgid(0, 0);
    // A tool must not outlive the program that started it, even when that
    // program is killed or crashes: the kernel then sends SIGTERM, which
    // lets ffmpeg close its output file properly.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have died between fork and prctl.
    if (::getppid() != parent)
        ::_exit(127);
}

} // namespace

namespace ProcessGroup {

void PrepareStart(QProcess &process, bool ownGroup, const QString &program, const QStringList &arguments)
{
    // QProcess finds a bare name in PATH the same way.
    const QString path = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    const auto exec =
        std::make_shared<const ExecVector>(path, arguments, process.processEnvironment().toStringList());
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([exec, ownGroup, parent] {
        if (ownGroup)
            JoinOwnGroup(parent);
        // The command line ignores SIGPIPE for itself; a tool gets the default.
        ::signal(SIGPIPE, SIG_DFL);
        // Returns only when the tool cannot be executed; QProcess's own
        // exec after it then fails the same way and reports it.
        exec->Execute();
    });
}

void Signal(const QProcess &process, bool graceful)
{
    const qint64 pid = process.processId();
    if (pid <= 0)
        return;
    const int signalNumber = graceful ? SIGTERM : SIGKILL;
    // Just after the start the child may not have made its group yet: then
    // the signal goes to the child itself.
    if (::kill(-static_cast<pid_t>(pid), signalNumber) != 0 && errno == ESRCH)
        ::kill(static_cast<pid_t>(pid), signalNumber);
}

} // namespace ProcessGroup
