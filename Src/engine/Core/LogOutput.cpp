#include "engine/Core/LogOutput.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "zorez/Text/CodePage.h"

namespace crv {
namespace {

constexpr size_t kWideTempSize = 2048;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// Copies at most size - 1 units of the text into the buffer and terminates it; a cut never leaves
// the first half of a surrogate pair at the end.
template <size_t N>
const char16_t* CopyCut(std::array<char16_t, N>& buffer, std::u16string_view text) {
  size_t length = std::min(text.size(), N - 1);
  if (length < text.size() && length > 0 && IsHighSurrogate(text[length - 1])) --length;
  std::copy_n(text.data(), length, buffer.data());
  buffer[length] = u'\0';
  return buffer.data();
}

}  // namespace

LogOutput& LogOutput::Instance() {
  // Never destroyed: engine objects released by static destructors may still report.
  static LogOutput& output = *new LogOutput();
  return output;
}

namespace detail {

void WriteFormattedMessage(int which, const kv::kvString& text) {
  thread_local std::array<char16_t, kLogFormatBufferSize> first;
  thread_local std::array<char16_t, kLogFormatBufferSize> second;
  LogOutput::Instance().WriteMessage(CopyCut(which == 0 ? first : second, text));
}

}  // namespace detail
}  // namespace crv

void crvLogOutput(const char16_t* text) { crv::LogOutput::Instance().WriteMessage(text); }

const char16_t* toWideTemp(const char* text) {
  thread_local std::array<char16_t, crv::kWideTempSize> buffer;
  if (text == nullptr) {
    buffer[0] = u'\0';
    return buffer.data();
  }
  // Only as much narrow text as can fill the buffer is converted: a byte gives at most one code
  // unit and four bytes at least one, so a sequence cut at the end lies beyond what is kept.
  const std::string_view narrow(text, strnlen(text, 4 * crv::kWideTempSize));
  return crv::CopyCut(buffer, kv::NarrowToWide(narrow));
}
