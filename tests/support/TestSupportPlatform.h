#pragma once

// The parts of the test support that differ by system, one body each.

#include <filesystem>
#include <optional>
#include <string>

// What a temporary folder's name starts with.
std::filesystem::path TempDirPrefix();

// Sets or (given nothing) removes an environment variable of this process.
void SetEnvironment(const std::string& name, const std::optional<std::string>& value);
