#pragma once

// Helpers of the logic tests: the names in a folder, and a failing write
// that root cannot bypass (a file size limit, run in a child process so that
// the test process keeps its own limits).

#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

inline std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Runs `body` in a forked child, so that what it changes of the process
// (limits, signals, user) stays there. Gives the child's exit code (what
// `body` returned), or -1 when the child did not exit normally.
inline int RunInChild(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    if (child < 0)
        return -1;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Runs `body` in a child whose files may grow to `limit` bytes at most, with
// SIGXFSZ ignored, so that a write past the limit fails with EFBIG instead
// of killing the child.
inline int RunWithFileSizeLimit(rlim_t limit, const std::function<int()>& body)
{
    return RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit fileSize{limit, limit};
        return ::setrlimit(RLIMIT_FSIZE, &fileSize) == 0 ? body() : 99;
    });
}
