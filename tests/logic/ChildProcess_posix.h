#pragma once

// POSIX: runs a piece of a test in a forked child, so that what it changes
// of the process (limits, signals, user) stays there.

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

// Gives the child's exit code (what `body` returned), or -1 when the child
// did not exit normally.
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
