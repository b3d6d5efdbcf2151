#pragma once
// Reading a stream whole, for formats that keep their files in memory.
#include <cstdint>
#include <string>

namespace kv {

class kvStream;

// Reads a stream from its current position to its size; false when the size is unknown, larger
// than maxBytes, or the stream ends early (then `bytes` is empty).
bool ReadWholeStream(kvStream& stream, std::string& bytes, uint32_t maxBytes);

}  // namespace kv
