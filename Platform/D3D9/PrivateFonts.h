#pragma once
// Fonts of the process's own: a font file's bytes registered under the family names of its faces,
// found by the font layer (OpenFontFace) before the system's fonts of the same name, until they
// are removed. In place of the system's per-process font resources; no system-wide notice exists
// or is needed.
// Rules: any thread (one lock). The bytes are copied; a face opened from them keeps them until it
// is closed, so removing a font leaves the fonts made from it drawing.
#include <cstddef>
#include <cstdint>

namespace platform::d3d9 {

// Registers the faces of a TrueType or OpenType file (a collection gives several). The handle, or
// 0 when FreeType reads no face from the bytes; `faces` (when not null) gets the number added.
uintptr_t AddFontMemResource(const void* data, size_t size, uint32_t* faces);
// Removes the faces of the handle; false for an unknown handle.
bool RemoveFontMemResource(uintptr_t handle);
// How many private faces are registered (tests and diagnostics).
size_t PrivateFaceCount();

}  // namespace platform::d3d9
