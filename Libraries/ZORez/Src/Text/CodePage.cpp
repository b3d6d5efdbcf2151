/*
 * Converts between narrow bytes and UTF-16 by code page number, with one atomic holding the
 * process-wide page. A conversion takes one of three routes: the local 1252 table, the platform's
 * UTF-8 functions, or the platform's general converter. When the general converter reports failure
 * the text is redone as 1252, so callers receive text and no status. The overloads without a page
 * argument read the shared page at the time of the call.
 */
#include "zorez/Text/CodePage.h"

#include <array>
#include <atomic>

#include "zorez/Text/TextErrors.h"
#include "zorez/Text/kvString.h"
#include "platform/System/CodePageConversion.h"
#include "platform/System/Utf.h"

namespace kv {
namespace {

// Relaxed access is enough because the number stands alone: no other data is published through it.
std::atomic<uint32_t> g_codePage{kCodePageWestern};

// Bytes 0x80..0x9F of code page 1252. The five bytes the page leaves undefined map to the control
// characters of the same value, as the original platform does, so every byte round-trips.
constexpr std::array<char16_t, 32> kWestern80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t WesternToWide(unsigned char c) {
  return (c >= 0x80 && c < 0xA0) ? kWestern80[c - 0x80] : static_cast<char16_t>(c);
}

// Bytes outside 0x80..0x9F equal their code points, so only the table needs a search, and the
// index found gives the byte: 0x20AC is entry 0 and becomes 0x80. Each UTF-16 unit is mapped
// alone, so a surrogate pair becomes two question marks.
char WideToWestern(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (size_t i = 0; i < kWestern80.size(); ++i) {
    if (kWestern80[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

uint32_t GetCodePage() { return g_codePage.load(std::memory_order_relaxed); }

bool IsCodePageSupported(uint32_t codePage) {
  if (codePage == kCodePageWestern || codePage == kCodePageUtf8) return true;
  return platform::IsCodePageConvertible(codePage);
}

bool SetCodePage(uint32_t codePage) {
  // Checked before the store, so a refused page never becomes visible to other threads.
  if (!IsCodePageSupported(codePage)) {
    ReportTextError(kvString::Format(u"kv::SetCodePage: code page %u cannot be converted; keeping %u", codePage,
                                     GetCodePage()));
    return false;
  }
  g_codePage.store(codePage, std::memory_order_relaxed);
  return true;
}

std::u16string NarrowToWide(std::string_view text, uint32_t codePage) {
  std::u16string out;
  if (text.empty()) return out;
  if (codePage == kCodePageWestern) {
    out.reserve(text.size());
    for (char c : text) out.push_back(WesternToWide(static_cast<unsigned char>(c)));
    return out;
  }
  if (codePage == kCodePageUtf8) return platform::FromUtf8(text);
  if (!platform::CodePageToUtf16(codePage, text, out)) {
    // Starts again with a new string, dropping whatever the failed call left in out. The recursion
    // ends there, since the 1252 branch cannot fail over again.
    return NarrowToWide(text, kCodePageWestern);
  }
  return out;
}

std::string WideToNarrow(std::u16string_view text, uint32_t codePage) {
  std::string out;
  if (text.empty()) return out;
  if (codePage == kCodePageWestern) {
    out.reserve(text.size());
    for (char16_t c : text) out.push_back(WideToWestern(c));
    return out;
  }
  if (codePage == kCodePageUtf8) return platform::ToUtf8(text);
  if (!platform::Utf16ToCodePage(codePage, text, out)) {
    return WideToNarrow(text, kCodePageWestern);
  }
  return out;
}

std::u16string NarrowToWide(std::string_view text) { return NarrowToWide(text, GetCodePage()); }
std::string WideToNarrow(std::u16string_view text) { return WideToNarrow(text, GetCodePage()); }

}  // namespace kv
