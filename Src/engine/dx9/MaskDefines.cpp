/*
 * Turns a shader mask into the list of effect defines and into a file name that tells the variants
 * apart. The defines come from a fixed table, followed by two that engine flags can also switch
 * on.
 */
#include "engine/dx9/MaskDefines.h"

#include <array>

#include "engine/Main/crvMain.h"

namespace crv {
namespace {

// Engine flags that switch renderer features off (the static shadows, the clouds).
constexpr uint32_t kStaticShadowsOffFlag = 256;
constexpr uint32_t kCloudsOffFlag = 512;
// Kept out of the table because an engine flag can ask for the same define; testing both together
// adds it once.
constexpr uint32_t kStaticShadowsDisabledBit = 0x20000;

// The defines in their fixed order, each with the mask bit that asks for it (0: always).
struct MaskDefine {
  const char* name;
  uint32_t bit;
};
constexpr std::array<MaskDefine, 20> kMaskDefines{{
    {"RIGID_MESH", 0x1},
    {"MESH_ROOT_OFFSET", 0},
    {"SHADOWS_ENABLED", 0x2},
    {"NORMALMAP_ENABLED", 0x4},
    {"SPECULARMAP_ENABLED", 0x8},
    {"TWO_UV_ENABLED", 0x10},
    {"CLIP_BY_ALPHA_LESS_05", 0x20},
    {"ALPHA_TEST_LNS", 0x40},
    {"ALPHA_BLEND_LNS", 0x80},
    {"WATER_SHADER", 0x100},
    {"WATERHAZE_ENABLED", 0x200},
    {"WATEREFLECT_ENABLED", 0x400},
    {"TRACKS_SHIFT", 0x800},
    {"STATIC_TEXTURE_RENDER", 0x1000},
    {"MATERIALCOLOR_ENABLED", 0x2000},
    {"MATERIALCOLORMAP_ENABLED", 0x4000},
    {"VERTTEXT_ENABLED", 0x8000},
    {"LUMINANCE_ENABLED", 0x10000},
    {"GLOSS_VALUE", 0x40000},
    {"ANIMATIONS_BLEND", 0x80000},
}};

// Without a running engine the flags count as clear, so the mask alone decides.
bool EngineFlagSet(uint32_t bits) { return crvMain::current != nullptr && crvMain::current->checkDebugFlag(bits); }

}  // namespace

// Appends in table order and leaves what the list already holds. A mask of 0x5 adds RIGID_MESH,
// MESH_ROOT_OFFSET and NORMALMAP_ENABLED, the second because its bit is 0.
void appendMaskDefines(uint32_t mask, std::vector<platform::d3d9::EffectMacro>& list) {
  for (const MaskDefine& define : kMaskDefines) {
    if (define.bit == 0 || (mask & define.bit) != 0) list.push_back({define.name, {}});
  }
  if (EngineFlagSet(kStaticShadowsOffFlag) || (mask & kStaticShadowsDisabledBit) != 0) {
    list.push_back({"STATIC_SHADOWS_DISABLED", {}});
  }
  if (EngineFlagSet(kCloudsOffFlag)) list.push_back({"CLOUDS_DISABLED", {}});
}

// A mask of 5 with "a.fx" gives "EX5_a.fx"; a null name leaves just the prefix. The result is cut
// to 259 characters.
std::u16string maskVariantName(const char16_t* fileName, int32_t mask) {
  constexpr size_t kMaxVariantName = 260;
  const std::string number = std::to_string(mask);
  std::u16string name = u"EX";
  name.append(number.begin(), number.end());
  name += u'_';
  if (fileName != nullptr) name += fileName;
  if (name.size() > kMaxVariantName - 1) name.resize(kMaxVariantName - 1);
  return name;
}

}  // namespace crv
