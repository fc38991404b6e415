// How a fuzz target joins a replay program: the program holds several targets and runs the one
// named on its command line.
#pragma once

#include <cstddef>
#include <cstdint>

using TFuzzTestOneInput = int (*)(const std::uint8_t* data, std::size_t size);
using TFuzzInitialize = int (*)(int* argc, char*** argv);

// Makes the target Name known to the program; Initialize may be null. Returns true, so that a
// target registers itself by initializing a constant.
bool RegisterFuzzReplayTarget(const char* Name, TFuzzTestOneInput TestOneInput, TFuzzInitialize Initialize);
