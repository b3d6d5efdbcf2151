#pragma once
// Conversion between UTF-16 and the Windows code pages that the system converts (iconv names them
// "CP<n>" or "WINDOWS-<n>"). The framework's code page (Text/CodePage.h) handles 1252 and UTF-8
// itself and comes here for the rest.
// Rules: any thread (each thread keeps its own converters).
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// True when the system can convert the code page.
bool IsCodePageConvertible(uint32_t codePage);
// Appends the text of the code page as UTF-16; a byte that is not valid there becomes U+FFFD.
// False (nothing appended) when the code page cannot be converted.
bool CodePageToUtf16(uint32_t codePage, std::string_view text, std::u16string& out);
// Appends the UTF-16 text in the code page; a unit the page lacks becomes '?'. False (nothing
// appended) when the code page cannot be converted.
bool Utf16ToCodePage(uint32_t codePage, std::u16string_view text, std::string& out);

}  // namespace platform
