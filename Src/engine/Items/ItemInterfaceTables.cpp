/*
 * Maps render priority levels and texture slots to their names, and a few editor names back to
 * slots. The position in each array is the number itself, so moving an entry changes what that
 * number means to callers. The name lookups check the range before indexing and return string
 * literals, which the caller must not free.
 */
#include "engine/Items/ItemInterfaceTables.h"

#include <array>
#include <string_view>

namespace crv {

namespace {

struct PriorityNames {
  const char* shortName;
  const char* identifier;
};

// Levels run from 0, "BEFORE_DEFAULT", to 17. A missing row would still compile and leave null
// names at the end, so the rows must match kRenderPriorityLevels.
constexpr std::array<PriorityNames, kRenderPriorityLevels> kPriorities{{
    {"BEFORE_DEFAULT", "EN_PRIOR_BEFORE_DEFAULT"},
    {"TRANSH", "EN_PRIOR_TRANSH"},
    {"TRANSH_BOXES", "EN_PRIOR_TRANSH_BOXES"},
    {"LANDSCAPE", "EN_PRIOR_LANDSCAPE"},
    {"DEFAULT", "EN_PRIOR_DEFAULT"},
    {"GRASS_TABLE", "EN_PRIOR_GRASS_TABLE"},
    {"MAPBORDER_LO", "EN_PRIOR_MAPBORDER_LO"},
    {"MAPBORDER_HI", "EN_PRIOR_MAPBORDER_HI"},
    {"BOXGEOMETRY", "EN_PRIOR_BOXGEOMETRY"},
    {"TRAIL", "EN_PRIOR_TRAIL"},
    {"BILLBOARD", "EN_PRIOR_BILLBOARD"},
    {"GLASS", "EN_PRIOR_GLASS"},
    {"DUMMYITEMCONTROLLER", "EN_PRIOR_DUMMYITEMCONTROLLER"},
    {"SELECTION_BASE", "EN_PRIOR_SELECTION_BASE"},
    {"SELECTION_NODEOUTER", "EN_PRIOR_SELECTION_NODEOUTER"},
    {"SELECTION_NODEINNER_2", "EN_PRIOR_SELECTION_NODEINNER_2"},
    {"SELECTION_NODEOUTER_2", "EN_PRIOR_SELECTION_NODEOUTER_2"},
    // The last level's short name is its identifier.
    {"EN_PRIOR_BLENDED_ITEMS", "EN_PRIOR_BLENDED_ITEMS"},
}};

// One entry more than there are slots: index 26 holds "TEXTURE_TOTAL", which is why
// TextureSlotName accepts a slot equal to kTextureSlots.
constexpr std::array<const char*, kTextureSlots + 1> kSlots{
    "TEXTURE_DIFFUSE",        "TEXTURE_DIFFUSE1",       "TEXTURE_DIFFUSE2",      "TEXTURE_DIFFUSE3",
    "TEXTURE_DIFFUSE4",       "TEXTURE_DIFFUSE5",       "TEXTURE_DIFFUSE6",      "TEXTURE_DIFFUSE7",
    "TEXTURE_DIFFUSE8",       "TEXTURE_DIFFUSE9",       "TEXTURE_DIFFUSE10",     "TEXTURE_SHADOW",
    "TEXTURE_SHADOW_SEC",     "TEXTURE_STATIC_SHADOW",  "TEXTURE_MATERIALS",     "TEXTURE_SPECULAR",
    "TEXTURE_NORMALMAP",      "TEXTURE_ENVIRONMENT",    "TEXTURE_GLOSS",         "TEXTURE_LUMINOSITY",
    "TEXTURE_CLOUDS_SHADOW",  "TEXTURE_REFLECTION",     "TEXTURE_REFRACTION",    "TEXTURE_WATERHAZE",
    "TEXTURE_HEIGHTMAP",      "TEXTURE_MATERIALCOLORMAP", "TEXTURE_TOTAL",
};

bool ValidLevel(int32_t level) { return level >= 0 && level < kRenderPriorityLevels; }

}  // namespace

const char* RenderPriorityShortName(int32_t level) {
  return ValidLevel(level) ? kPriorities[static_cast<size_t>(level)].shortName : nullptr;
}

const char* RenderPriorityIdentifier(int32_t level) {
  return ValidLevel(level) ? kPriorities[static_cast<size_t>(level)].identifier : nullptr;
}

const char* TextureSlotName(int32_t slot) {
  return slot >= 0 && slot <= kTextureSlots ? kSlots[static_cast<size_t>(slot)] : nullptr;
}

// The numbers are positions in kSlots, such as 18 for "TEXTURE_GLOSS", and must follow that table.
// Callers detect an unknown name by comparing with kTextureSlots, since TextureSlotName names that
// value too.
int32_t TextureSlotFromEditorName(const char16_t* name) {
  if (name == nullptr) return kTextureSlots;
  const std::u16string_view text(name);
  if (text == u"GLOSS") return 18;
  if (text == u"DIFFUSE") return 0;
  if (text == u"NORMALMAP") return 16;
  if (text == u"DIFFUSE1") return 1;
  return kTextureSlots;
}

}  // namespace crv
