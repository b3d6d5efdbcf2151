#include "app/Http/HttpChunkedBody.h"

#include "zorez/Text/NumberText.h"

namespace app {
namespace {

constexpr size_t kMaxSizeDigits = 8;

}  // namespace

bool DecodeChunkedBody(std::span<const uint8_t> raw, std::vector<uint8_t>& decoded) {
  size_t position = 0;
  while (position < raw.size()) {
    if (position + 1 < raw.size() && raw[position] == '\r' && raw[position + 1] == '\n') {
      position += 2;  // the line end after a chunk's bytes
      continue;
    }
    size_t lineEnd = position;
    while (lineEnd + 1 < raw.size() && !(raw[lineEnd] == '\r' && raw[lineEnd + 1] == '\n')) {
      ++lineEnd;
    }
    if (lineEnd + 1 >= raw.size()) {
      return false;  // no line end
    }
    size_t fieldEnd = position;
    while (fieldEnd < lineEnd && raw[fieldEnd] != ';') {
      ++fieldEnd;
    }
    const size_t digits = fieldEnd - position;
    if (digits == 0 || digits > kMaxSizeDigits) {
      return false;
    }
    uint64_t size = 0;
    for (size_t i = position; i < fieldEnd; ++i) {
      const int value = kv::HexDigitValue(raw[i]);
      if (value < 0) {
        return false;
      }
      size = size * 16 + static_cast<uint64_t>(value);
    }
    if (size == 0) {
      return true;
    }
    const size_t dataStart = lineEnd + 2;
    if (size > raw.size() - dataStart) {
      return false;  // the chunk runs past the data
    }
    decoded.insert(decoded.end(), raw.begin() + static_cast<std::ptrdiff_t>(dataStart),
                   raw.begin() + static_cast<std::ptrdiff_t>(dataStart + size));
    position = dataStart + static_cast<size_t>(size);
  }
  return true;
}

}  // namespace app
