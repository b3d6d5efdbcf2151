#pragma once
// What every fuzz target shares: the libFuzzer entry point's declaration and helpers that hand the
// input to entry points that take a file or wide text.
// Rules: one thread; a target keeps no state between inputs except what its entry point keeps.
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// The once-per-process start-up before the first input, where a target's libraries have one
// (LogicStartUp.cpp for the logic's targets); libFuzzer calls it itself, the seed driver when it
// is linked in.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fuzz {

// Writes the input to this process's own scratch file (named with the suffix) and returns its
// absolute path; the same path for every input of a run.
std::string WriteScratchFile(const uint8_t* data, size_t size, const char* suffix);
// The input as UTF-16 text, two bytes per unit, little-endian (an odd last byte is dropped).
std::u16string Utf16Of(const uint8_t* data, size_t size);

}  // namespace fuzz
