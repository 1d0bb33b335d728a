// Stands in for the suite's tools and its updater in the tests. Copied into a
// test's folder under the name of the program it replaces, it appends what it
// received (arguments, working folder) to "<its file name>.record" and then
// follows "<its file name>.script" if there is one. It takes no instructions
// from its command line: that belongs to the launcher under test.
//
// Script lines, run in order once the record is written:
//   env NAME          record the variable NAME too (read before recording)
//   pid FILE          write the process identifier to FILE
//   wait-for FILE     wait until FILE exists (at most 20 seconds)
//   sleep MS          wait MS milliseconds
//   copy FROM TO      copy the file FROM to TO
//   exit N            end with exit code N
//   die               end abruptly (SIGKILL on POSIX)
// File names are relative to the stand-in's own folder. Without an exit line
// it ends with 0.

#include "StandInPlatform.h"
#include "StandInRecord.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace
{

struct Step
{
    std::string command;
    std::string argument; // the rest of the line
};

std::vector<Step> ReadScript(const fs::path& file)
{
    std::vector<Step> steps;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t blank = line.find(' ');
        steps.push_back({line.substr(0, blank), blank == std::string::npos ? "" : line.substr(blank + 1)});
    }
    return steps;
}

void Append(const fs::path& file, const std::string& text)
{
    // One write, so that a reader sees a run whole or not at all.
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void WriteWhole(const fs::path& file, const std::string& text)
{
    fs::path part = file;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
    }
    fs::rename(part, file);
}

bool WaitFor(const fs::path& file)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(file))
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

int Fail(const std::string& why)
{
    std::fprintf(stderr, "stand-in: %s\n", why.c_str());
    return 100;
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path self = OwnExecutable();
    const fs::path folder = self.parent_path();
    auto beside = [&](const std::string& suffix) {
        fs::path file = self;
        file += suffix;
        return file;
    };
    const std::vector<Step> script = ReadScript(beside(".script"));

    StandInRun run;
    run.args = ReceivedArguments(argc, argv);
    run.workingFolder = WorkingFolderText();
    for (const Step& step : script)
        if (step.command == "env")
            run.environment[step.argument] = EnvironmentValue(step.argument);
    Append(beside(".record"), FormatRun(run));

    // Names in the script are ASCII: relative to the own folder, which may not be.
    auto named = [&](const std::string& name) { return folder / fs::u8path(name); };
    for (const Step& step : script)
    {
        std::error_code error;
        if (step.command == "env")
            continue;
        else if (step.command == "pid")
            WriteWhole(named(step.argument), std::to_string(ProcessId()));
        else if (step.command == "wait-for")
        {
            if (!WaitFor(named(step.argument)))
                return Fail("no " + step.argument + " in time");
        }
        else if (step.command == "sleep")
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stol(step.argument)));
        else if (step.command == "copy")
        {
            std::istringstream names(step.argument);
            std::string from, to;
            names >> from >> to;
            if (!fs::copy_file(named(from), named(to), fs::copy_options::overwrite_existing, error))
                return Fail("cannot copy " + from + " to " + to + ": " + error.message());
        }
        else if (step.command == "exit")
            return std::stoi(step.argument);
        else if (step.command == "die")
            DieAbruptly();
        else
            return Fail("unknown script line " + step.command);
    }
    return 0;
}
