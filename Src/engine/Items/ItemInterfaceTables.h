#pragma once
// The names the content-editor interfaces give render priority levels and texture slots, the
// same names as the engine's script constants (EN_PRIOR_*, TEXTURE_*).
// Rules: pure functions, any thread.
#include <cstdint>

namespace crv {

inline constexpr int32_t kRenderPriorityLevels = 18;  // EN_PRIOR_TOTAL
inline constexpr int32_t kTextureSlots = 26;          // TEXTURE_TOTAL
inline constexpr const char* kInvalidPriorityName = "INVALID NAME";

// The short name ("DEFAULT") and the identifier ("EN_PRIOR_DEFAULT") of a level; null outside
// 0-17 (the callers report it).
const char* RenderPriorityShortName(int32_t level);
const char* RenderPriorityIdentifier(int32_t level);
// The constant name of a slot 0-26 ("TEXTURE_DIFFUSE" ... "TEXTURE_TOTAL"); null outside.
const char* TextureSlotName(int32_t slot);
// The slot of a name the editor library gives ("GLOSS", "DIFFUSE", "NORMALMAP", "DIFFUSE1",
// exact case); any other name (and null) answers kTextureSlots, no slot.
int32_t TextureSlotFromEditorName(const char16_t* name);

}  // namespace crv
