#pragma once
// Narrow text <-> UTF-16 through Windows code page numbers. The process-wide code page starts as
// 1252 and is replaced once on the main thread when the localisation tables name another one.
// Rules: 1252 uses our own table, 65001 is UTF-8, every other page goes through iconv. Characters
// that the target cannot hold become "?" (narrow) or U+FFFD (wide); nothing here throws or logs.
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

inline constexpr uint32_t kCodePageWestern = 1252;
inline constexpr uint32_t kCodePageUtf8 = 65001;

// The process-wide code page used by every narrow/wide conversion of kvString.
uint32_t GetCodePage();
// Makes codePage the process-wide one. False (and the old page kept, an error logged) when the
// system cannot convert it.
bool SetCodePage(uint32_t codePage);
// True when text in this code page can be converted.
bool IsCodePageSupported(uint32_t codePage);

// Narrow text in the given code page to UTF-16.
std::u16string NarrowToWide(std::string_view text, uint32_t codePage);
std::u16string NarrowToWide(std::string_view text);  // process-wide code page
// UTF-16 to narrow text in the given code page.
std::string WideToNarrow(std::u16string_view text, uint32_t codePage);
std::string WideToNarrow(std::u16string_view text);  // process-wide code page

}  // namespace kv
