#pragma once

// How the stand-in records a run, shared by the stand-in that writes it and
// the tests that read it. Each run appends one block:
//
//   run <number of arguments>
//   <each argument, its own name first, hex-encoded on a line of its own>
//   cwd <working folder, hex>
//   env <NAME> <value, hex>        (or "env <NAME>" when it is not set)
//   end
//
// Hex keeps empty arguments, blanks, line feeds and any byte unambiguous; a
// block without its "end" line is a run still being written.

#include <cstddef>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

struct StandInRun
{
    std::vector<std::string> args; // as received, its own name first
    std::string workingFolder;
    std::map<std::string, std::optional<std::string>> environment; // the variables its script asked for
};

inline std::string HexEncode(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes)
    {
        hex += digits[c >> 4];
        hex += digits[c & 0xF];
    }
    return hex;
}

inline std::optional<std::string> HexDecode(const std::string& hex)
{
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2)
    {
        const int high = nibble(hex[i]), low = nibble(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += static_cast<char>(high << 4 | low);
    }
    return bytes;
}

inline std::string FormatRun(const StandInRun& run)
{
    std::string text = "run " + std::to_string(run.args.size()) + "\n";
    for (const std::string& arg : run.args)
        text += HexEncode(arg) + "\n";
    text += "cwd " + HexEncode(run.workingFolder) + "\n";
    for (const auto& [name, value] : run.environment)
        text += "env " + name + (value ? " " + HexEncode(*value) : std::string()) + "\n";
    return text + "end\n";
}

// The complete runs of a record; a malformed block ends the reading.
inline std::vector<StandInRun> ParseRuns(const std::string& record)
{
    std::vector<StandInRun> runs;
    std::istringstream in(record);
    for (std::string line; std::getline(in, line);)
    {
        StandInRun run;
        if (line.rfind("run ", 0) != 0 || line.size() == 4 ||
            line.find_first_not_of("0123456789", 4) != std::string::npos)
            break;
        const std::size_t count = std::stoul(line.substr(4));
        for (std::size_t i = 0; i < count && std::getline(in, line); ++i)
            if (auto arg = HexDecode(line))
                run.args.push_back(*arg);
        if (run.args.size() != count || !std::getline(in, line) || line.rfind("cwd ", 0) != 0)
            break;
        run.workingFolder = HexDecode(line.substr(4)).value_or("?");
        bool complete = false;
        while (std::getline(in, line))
        {
            if (line == "end")
            {
                complete = true;
                break;
            }
            if (line.rfind("env ", 0) != 0)
                break;
            const std::size_t blank = line.find(' ', 4);
            run.environment[line.substr(4, blank - 4)] =
                blank == std::string::npos ? std::nullopt : HexDecode(line.substr(blank + 1));
        }
        if (!complete)
            break;
        runs.push_back(run);
    }
    return runs;
}
