// Times the installation's two file operations against their baselines:
//
//  (a) CopyDatabaseFile of a 512 MiB candidate against `cp` followed by
//      `sync` of the copy: the durable copy may cost at most 1.25 times the
//      plain one;
//  (b) CheckCandidateDatabase of a 4 GiB (sparse) candidate against a
//      19-byte one: the check reads a header, so the size of the file may
//      cost at most twice as much.
//
//   copy_bench [--dir FOLDER] [--runs N] [--mib N]
//
// The files go to a fresh folder inside FOLDER (default: the folder this
// program is in, i.e. the build tree), which must not be a tmpfs: a RAM
// file system has nothing to sync and says nothing about disks. The folder
// is removed at the end.

#include "database/DatabaseCopy.h"
#include "database/DatabaseFile.h"
#include "database/Scrambler.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <linux/magic.h>
#include <spawn.h>
#include <string>
#include <sys/statfs.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace
{

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double>(end - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Thrown rather than exiting, so that the work folder is still removed.
struct Failure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& what)
{
    throw Failure(what);
}

// Ctrl-C or a kill ends the benchmark after the running copy or round,
// and the work folder is removed as usual.
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int)
{
    stopRequested = 1;
}

void StopIfRequested()
{
    if (stopRequested)
        Fail("interrupted");
}

// Runs a program with its arguments (no shell) and waits for it.
void Run(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        Fail("cannot start " + args[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(args[0] + " failed");
}

void WriteAll(int fd, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t written = ::write(fd, bytes, size);
        if (written <= 0)
            Fail("cannot write the test files");
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Version 7 and the scrambled SQLite header: what the check looks for.
std::vector<unsigned char> CandidateHead()
{
    std::vector<unsigned char> head(19, 0);
    head[0] = 7;
    std::memcpy(head.data() + 4, "SQLite format 3", 15);
    ScrambleBuffer(head.data() + 4, 15, SCRAMBLE_KEY, SCRAMBLE_KEY_LENGTH);
    return head;
}

// A candidate of `mib` MiB whose bytes do not compress or deduplicate.
void WriteLargeCandidate(const std::string& path, std::size_t mib)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        Fail("cannot create " + path);
    std::vector<std::uint64_t> block((1 << 20) / sizeof(std::uint64_t));
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (std::size_t i = 0; i < mib; ++i)
    {
        for (std::uint64_t& word : block)
        {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            word = state;
        }
        if (i == 0)
        {
            const std::vector<unsigned char> head = CandidateHead();
            std::memcpy(block.data(), head.data(), head.size());
        }
        WriteAll(fd, block.data(), block.size() * sizeof(std::uint64_t));
    }
    ::fsync(fd);
    ::close(fd);
}

void WriteSmallFile(const std::string& path, const std::vector<unsigned char>& bytes, off_t length)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        Fail("cannot create " + path);
    WriteAll(fd, bytes.data(), bytes.size());
    // A hole, not data: four GiB of holes cost no disk.
    if (length > off_t(bytes.size()) && ::ftruncate(fd, length) != 0)
        Fail("cannot extend " + path);
    ::close(fd);
}

std::string FileSystemType(const std::string& path)
{
    struct statfs info;
    if (::statfs(path.c_str(), &info) != 0)
        return "unknown";
    switch (info.f_type)
    {
    case TMPFS_MAGIC: return "tmpfs";
    case EXT4_SUPER_MAGIC: return "ext2/3/4";
    case BTRFS_SUPER_MAGIC: return "btrfs";
    case XFS_SUPER_MAGIC: return "xfs";
    case OVERLAYFS_SUPER_MAGIC: return "overlayfs";
    default:
    {
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(info.f_type));
        return hex;
    }
    }
}

struct WorkDir
{
    explicit WorkDir(const std::string& parent)
    {
        std::string pattern = parent + "/copy_bench.XXXXXX";
        if (!::mkdtemp(pattern.data()))
            Fail("cannot make a folder in " + parent);
        path = pattern;
    }
    ~WorkDir()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string operator/(const char* name) const { return path + "/" + name; }
    std::string path;
};

const char* Verdict(double ratio, double goal)
{
    return ratio <= goal ? "met" : "MISSED";
}

void CopyBenchmark(const WorkDir& dir, int runs, std::size_t mib)
{
    const std::string source = dir / "candidate.veskdb";
    const std::string ours = dir / "installed-ours.veskdb";
    const std::string theirs = dir / "installed-cp.veskdb";
    std::printf("(a) copy of a %zu MiB candidate, %d runs each, alternating\n", mib, runs);
    WriteLargeCandidate(source, mib);

    // Each variant's copy replaces the one before, as an installation
    // replaces the installed database; the first round makes the targets
    // and is not counted. Before every run all dirty pages are written
    // out, so that neither variant pays for the other's writes; the source
    // stays in the page cache for both.
    auto timeOurs = [&] {
        ::sync();
        const Clock::time_point start = Clock::now();
        if (!CopyDatabaseFile(source, ours))
            Fail("CopyDatabaseFile failed");
        return Seconds(start, Clock::now());
    };
    auto timeTheirs = [&] {
        ::sync();
        const Clock::time_point start = Clock::now();
        Run({"cp", source, theirs});
        Run({"sync", theirs});
        return Seconds(start, Clock::now());
    };
    timeOurs();
    timeTheirs();
    StopIfRequested();
    if (fs::file_size(ours) != fs::file_size(source) || fs::file_size(theirs) != fs::file_size(source))
        Fail("a copy has the wrong size");

    std::vector<double> oursTimes, theirTimes;
    for (int run = 0; run < runs; ++run)
    {
        StopIfRequested();
        // Who goes first changes every round.
        if (run % 2 == 0)
        {
            oursTimes.push_back(timeOurs());
            theirTimes.push_back(timeTheirs());
        }
        else
        {
            theirTimes.push_back(timeTheirs());
            oursTimes.push_back(timeOurs());
        }
        std::printf("    run %2d: CopyDatabaseFile %7.3f s   cp + sync %7.3f s\n", run + 1, oursTimes.back(),
                    theirTimes.back());
        std::fflush(stdout);
    }
    const double oursMedian = Median(oursTimes), theirMedian = Median(theirTimes);
    const double ratio = oursMedian / theirMedian;
    std::printf("    median: CopyDatabaseFile %.3f s (%.0f MiB/s), cp + sync %.3f s (%.0f MiB/s)\n", oursMedian,
                double(mib) / oursMedian, theirMedian, double(mib) / theirMedian);
    std::printf("    ratio CopyDatabaseFile / (cp + sync) = %.3f   goal <= 1.25: %s\n\n", ratio,
                Verdict(ratio, 1.25));
}

void CheckBenchmark(const WorkDir& dir)
{
    const std::string large = dir / "large.veskdb";
    const std::string small = dir / "small.veskdb";
    const std::string installed = dir / "vars.veskdb";
    const std::vector<unsigned char> head = CandidateHead();
    WriteSmallFile(large, head, off_t(4) << 30);
    WriteSmallFile(small, head, 0);
    WriteSmallFile(installed, {5, 0, 0, 0}, 0);
    if (fs::file_size(large) != (std::uintmax_t(4) << 30) || fs::file_size(small) != 19)
        Fail("the check's candidates have the wrong size");

    const fs::path largePath(large), smallPath(small), installedPath(installed);
    const int rounds = 21, callsPerRound = 2000;
    std::printf("(b) CheckCandidateDatabase, %d rounds of %d calls each, alternating\n", rounds, callsPerRound);
    auto perCall = [&](const fs::path& candidate) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < callsPerRound; ++i)
            if (CheckCandidateDatabase(candidate, installedPath) != DB_CHECK_VALID)
                Fail("the check refused a valid candidate");
        return Seconds(start, Clock::now()) / callsPerRound;
    };
    perCall(largePath); // the first open of each file pays for the lookup
    perCall(smallPath);
    std::vector<double> largeTimes, smallTimes;
    for (int round = 0; round < rounds; ++round)
    {
        StopIfRequested();
        if (round % 2 == 0)
        {
            largeTimes.push_back(perCall(largePath));
            smallTimes.push_back(perCall(smallPath));
        }
        else
        {
            smallTimes.push_back(perCall(smallPath));
            largeTimes.push_back(perCall(largePath));
        }
    }
    const double largeMedian = Median(largeTimes), smallMedian = Median(smallTimes);
    const double ratio = largeMedian / smallMedian;
    std::printf("    median per call: 4 GiB candidate %.2f us, 19-byte candidate %.2f us\n", largeMedian * 1e6,
                smallMedian * 1e6);
    std::printf("    ratio 4 GiB / 19 bytes = %.3f   goal <= 2: %s\n", ratio, Verdict(ratio, 2.0));
}

} // namespace

int main(int argc, char** argv)
{
    std::string parent = fs::path(fs::read_symlink("/proc/self/exe")).parent_path().string();
    int runs = 7;
    std::size_t mib = 512;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (i + 1 < argc && arg == "--dir")
            parent = argv[++i];
        else if (i + 1 < argc && arg == "--runs")
            runs = std::max(1, std::atoi(argv[++i]));
        else if (i + 1 < argc && arg == "--mib")
            mib = static_cast<std::size_t>(std::max(1, std::atoi(argv[++i])));
        else
        {
            std::fprintf(stderr, "usage: copy_bench [--dir FOLDER] [--runs N] [--mib N]\n");
            return 2;
        }
    }

    // A closed pipe (copy_bench | head) must not end it before it cleans up.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGHUP, RequestStop);
    try
    {
        const std::string type = FileSystemType(parent);
        if (type == "tmpfs")
            Fail(parent + " is a tmpfs: choose a folder on a disk with --dir");
        WorkDir dir(parent);
        std::printf("working in %s (%s)\n", dir.path.c_str(), type.c_str());
        // Other work on the machine, its disk writes above all, shows in the
        // figures: say how busy it was.
        std::ifstream loadavg("/proc/loadavg");
        std::string one, five, fifteen;
        if (loadavg >> one >> five >> fifteen)
            std::printf("load average %s %s %s\n", one.c_str(), five.c_str(), fifteen.c_str());
        std::printf("\n");
        std::fflush(stdout);
        CopyBenchmark(dir, runs, mib);
        CheckBenchmark(dir);
    }
    catch (const std::exception& failure)
    {
        std::fprintf(stderr, "copy_bench: %s\n", failure.what());
        return stopRequested ? 130 : 1;
    }
    return 0;
}
