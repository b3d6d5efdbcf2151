#include "engine/Core/LogOutput.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "zorez/Text/CodePage.h"

namespace crv {
namespace {

constexpr size_t kMostConverted = kLogConversionBufferSize - 1;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// The length of text cut to at most `most` units, never leaving the first half of a surrogate
// pair at the end.
size_t CutLength(std::u16string_view text, size_t most) {
  size_t length = std::min(text.size(), most);
  if (length < text.size() && length > 0 && IsHighSurrogate(text[length - 1])) --length;
  return length;
}

// Copies at most `most` units of the text into the buffer (which holds more) and terminates it;
// answers the units written with the terminator.
size_t CopyCut(char16_t* buffer, std::u16string_view text, size_t most) {
  const size_t length = CutLength(text, most);
  std::copy_n(text.data(), length, buffer);
  buffer[length] = u'\0';
  return length + 1;
}

// The narrow form of the longest start of the wide text that takes at most `most` bytes, never
// cutting a character (a multi-byte sequence or a surrogate pair) in two. The conversion of a
// longer start is never shorter, so the longest fitting start is found by halving.
std::string NarrowCut(std::u16string_view wide, size_t most) {
  std::string whole = kv::WideToNarrow(wide);
  if (whole.size() <= most) return whole;
  size_t fits = 0;
  std::string best;
  size_t low = 1;
  size_t high = wide.size() - 1;
  while (low <= high) {
    const size_t middle = low + (high - low) / 2;
    const size_t length = CutLength(wide, middle);
    std::string narrow = kv::WideToNarrow(wide.substr(0, length));
    if (narrow.size() <= most) {
      if (length >= fits) {
        fits = length;
        best = std::move(narrow);
      }
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return best;
}

}  // namespace

LogOutput& LogOutput::Instance() {
  // Never destroyed: engine objects released by static destructors may still report.
  static LogOutput& output = *new LogOutput();
  return output;
}

namespace detail {

void WriteFormatted(FormatBuffer which, const kv::kvString& text) {
  // One buffer per function and thread: two threads formatting at once keep their own texts.
  thread_local std::array<char16_t, kLogFormatBufferSize> message;
  thread_local std::array<char16_t, kLogFormatBufferSize> message2;
  thread_local std::array<char16_t, kLogFormatBufferSize> statistics;
  const LogOutput& output = LogOutput::Instance();
  switch (which) {
    case FormatBuffer::kMessage:
      CopyCut(message.data(), text, kLogFormatBufferSize - 1);
      output.WriteMessage(message.data());
      return;
    case FormatBuffer::kMessage2:
      CopyCut(message2.data(), text, kLogFormatBufferSize - 1);
      output.WriteMessage(message2.data());
      return;
    case FormatBuffer::kStatistics:
      CopyCut(statistics.data(), text, kLogFormatBufferSize - 1);
      output.WriteStatistics(statistics.data());
      return;
  }
}

}  // namespace detail
}  // namespace crv

void crvLogOutput(const char16_t* text) { crv::LogOutput::Instance().WriteMessage(text); }

void crvLogStatistics(const char16_t* text) { crv::LogOutput::Instance().WriteStatistics(text); }

char16_t* toWideBuffer(size_t* converted, std::span<char16_t, crv::kLogConversionBufferSize> destination,
                       const char* text, size_t count) {
  const size_t most = std::min(count, crv::kMostConverted);
  size_t written = 1;
  if (text == nullptr) {
    destination[0] = u'\0';
  } else {
    // Only as much narrow text as can fill the result is converted: a byte gives at most one unit
    // and four bytes at least one, so a sequence cut at the end lies beyond what is kept.
    const std::string_view narrow(text, strnlen(text, 4 * (most + 1)));
    written = crv::CopyCut(destination.data(), kv::NarrowToWide(narrow), most);
  }
  if (converted != nullptr) *converted = written;
  return destination.data();
}

char* toNarrowBuffer(size_t* converted, std::span<char, crv::kLogConversionBufferSize> destination,
                     const char16_t* text, size_t count) {
  const size_t most = std::min(count, crv::kMostConverted);
  std::string narrow;
  if (text != nullptr) {
    // A character gives at least one byte from at most two units: twice the bytes kept, whole
    // pairs only, is all the text that can reach the result.
    const size_t reach = 2 * (most + 1);
    size_t length = 0;
    while (length <= reach && text[length] != u'\0') ++length;
    const std::u16string_view whole(text, length);
    const std::u16string_view wide = whole.substr(0, crv::CutLength(whole, reach));
    narrow = crv::NarrowCut(wide, most);
  }
  std::memcpy(destination.data(), narrow.data(), narrow.size());
  destination[narrow.size()] = '\0';
  if (converted != nullptr) *converted = narrow.size() + 1;
  return destination.data();
}

const char16_t* toWideTemp(const char* text) {
  thread_local std::array<char16_t, crv::kLogConversionBufferSize> buffer;
  return toWideBuffer(nullptr, buffer, text, crv::kMostConverted);
}

const char* toNarrowTemp(const char16_t* text) {
  thread_local std::array<char, crv::kLogConversionBufferSize> buffer;
  return toNarrowBuffer(nullptr, buffer, text, crv::kMostConverted);
}
