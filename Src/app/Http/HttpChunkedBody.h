#pragma once
// Bodies that a server marks with the content transfer encoding "chunked" and sends still in
// their chunks: each chunk is a line with its size in hexadecimal (up to 8 digits, optionally
// followed by ";" and extensions), the bytes, and a line end; a chunk of size 0 ends the body.
// Pure function, no state.
#include <cstdint>
#include <span>
#include <vector>

namespace app {

// Appends the chunks' bytes of `raw` to `decoded`. False when the data is malformed (a missing
// line end, a size field that is empty, not hexadecimal or longer than 8 digits, or a chunk
// that runs past the data); what was decoded before that point stays in `decoded`.
bool DecodeChunkedBody(std::span<const uint8_t> raw, std::vector<uint8_t>& decoded);

}  // namespace app
