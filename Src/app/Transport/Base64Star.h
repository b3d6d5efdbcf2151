#pragma once
// Base64 with a URI-safe alphabet: "A"-"Z", "a"-"z", "0"-"9", then "*" for 62 and "-" for 63, and
// "[" as padding. Callers carry UTF-16 text (2 bytes per unit) in a session URI's parameters.
//
// Rules: pure functions, any thread. The decoder reads text from a peer: it never writes more than
// the capacity it is given.
#include <cstddef>
#include <cstdint>
#include <string>

#include "zorez/Text/kvString.h"

// Replaces out with the encoding of the bytes: 4 characters for every started group of 3 bytes.
void EncodeBase64Star(const uint8_t* bytes, size_t count, kv::kvString& out);

// Largest number of bytes the given number of characters can decode to (n - n / 4).
constexpr size_t Base64StarDecodedBound(size_t characters) { return characters - characters / 4; }

// Decodes count characters of text into buffer and returns the number of bytes written. Characters
// outside the alphabet count as 0; "[" ends the text (after the group's first 2 bytes when it is
// the group's fourth character, else after its first byte); an incomplete last group without "["
// writes nothing. Writing stops when capacity bytes have been written. Null text gives 0.
size_t DecodeBase64Star(const char16_t* text, size_t count, uint8_t* buffer, size_t capacity);
