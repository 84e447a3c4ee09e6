// Every reader of the configuration file, run over one arbitrary file image:
// the three loads, then everything that reads a loaded record (the text
// form, the reject list, the engine table, assignments), also on the raw
// image laid into a record without clamping. Checks the invariants each
// reader promises and aborts on a violation, so that the sanitizers and a
// fuzzer can both use it. The current directory receives the files.
#pragma once

#include <cstddef>
#include <cstdint>

void ExerciseConfigReaders(const std::uint8_t* data, std::size_t size);
