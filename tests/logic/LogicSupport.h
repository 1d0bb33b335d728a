#pragma once

// Helpers of the logic tests: a failing write that root cannot bypass (a
// file size limit, run in a child process so that the test process keeps
// its own limits).

#include "support/TestSupport.h"

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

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
inline int RunWithFileSizeLimit(std::uint64_t limit, const std::function<int()>& body)
{
    return RunInChild([&] {
        const ScopedFileSizeLimit fileSize(limit);
        return fileSize.Ok() ? body() : 99;
    });
}
