#pragma once
// Free text (a game's name, say) carried through server-browser and room keys: the text's UTF-16
// units as little-endian bytes (no terminator) in the URI-safe Base64 of app/Transport/Base64Star.h.
// The decoder reads what other copies wrote: it decodes at most 512 bytes, and a text that could
// decode to more gives the empty text.
// Rules: pure functions, any thread.
#include <cstddef>

#include "zorez/Text/kvString.h"

inline constexpr size_t kWideBase64StarMaxBytes = 512;

void EncodeWideBase64Star(kv::kvString& out, const kv::kvString& text);
void DecodeWideBase64Star(kv::kvString& out, const kv::kvString& encoded);
