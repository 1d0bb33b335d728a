#pragma once

// What the stand-in needs of the system, one body per platform.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The arguments exactly as this process received them, its own name first:
// on POSIX the bytes of argv, on Windows the command line as the C runtime
// splits it, as UTF-8.
std::vector<std::string> ReceivedArguments(int argc, char** argv);

// This executable's own file.
std::filesystem::path OwnExecutable();

// The working folder, as bytes (POSIX) or UTF-8 (Windows).
std::string WorkingFolderText();

// An environment variable as bytes (POSIX) or UTF-8 (Windows).
std::optional<std::string> EnvironmentValue(const std::string& name);

// This process's identifier, as the test side asks for it.
long ProcessId();

// Ends the process the hardest way the system has (SIGKILL on POSIX).
[[noreturn]] void DieAbruptly();
