// The options every program answers the same way, and only as its sole
// parameter, before it reads or touches anything: --help (or -h) prints the
// usage, --version the name and version, both on standard output.
#pragma once

#include <string_view>

enum class StandardOption { None, Help, Version };

StandardOption StandardOptionOf(std::string_view word);

// Write the usage text, or "<program> <version>" and a line end, on standard
// output. The exit code: 0, or 1 when standard output could not take it.
int ShowHelp(std::string_view text);
int ShowVersion(std::string_view program);
