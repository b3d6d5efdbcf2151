#pragma once
// The tree description file (".spt"): a small text format of our own. The first line is the
// signature "SpeedTree stand-in 1"; then one entry a line, a key and its values separated by
// blanks, each key at most once; the last line is "End", so a cut file is refused.
//
//   BoundingBox minX minY minZ maxX maxY maxZ     (required; minimum below maximum on each axis)
//   BranchLevels n / FrondLevels n / LeafLevels n (0 to kMaxLevels; 0: no geometry of that kind)
//   LeafCards n / LeafMeshes n                    (0 to kMaxLeaves, at the highest level of detail)
//   Billboard360Images n                          (0 to kMaxImages)
//   CompositeMap layer name / BillboardMap layer name  (layer 0 diffuse, 2 normal)
//   SelfShadowMap name / BranchMap name
//   BranchMaterial r g b a / FrondMaterial r g b a / LeafMaterial r g b a
//   LeafAngleScalars a b / LeafLightingAdjust v / Size s
//   BranchSelfShadow 0|1 / FrondSelfShadow 0|1
//
// Names are at most kMaxNameLength printable characters without blanks. Numbers are read in the C
// locale and must be finite. Anything else (an unknown key, a wrong count, text after a value) is
// refused with an error text naming the line.
// Rules: pure; any thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::speedtree {

inline constexpr std::string_view kTreeFileSignature = "SpeedTree stand-in 1";
inline constexpr size_t kMaxTreeFileBytes = 64 * 1024;
inline constexpr size_t kMaxTreeFileLine = 512;
inline constexpr uint32_t kMaxLevels = 8;
inline constexpr uint32_t kMaxLeaves = 4096;
inline constexpr uint32_t kMaxImages = 64;
inline constexpr size_t kMaxNameLength = 259;

struct TreeDescription {
  std::array<float, 6> boundingBox{};  // minimum x, y, z, maximum x, y, z
  uint32_t branchLevels = 0, frondLevels = 0, leafLevels = 0;
  uint32_t leafCards = 0, leafMeshes = 0;
  uint32_t billboardImages = 0;
  std::string compositeDiffuse, compositeNormal, billboardDiffuse, billboardNormal, selfShadow, branchMap;
  std::array<float, 4> branchMaterial{1, 1, 1, 1}, frondMaterial{1, 1, 1, 1}, leafMaterial{1, 1, 1, 1};
  std::array<float, 2> leafAngleScalars{1, 1};
  float leafLightingAdjust = 0.75f;
  float size = 10.0f;
  bool branchSelfShadow = false, frondSelfShadow = false;
};

// Reads a tree file. False with `error` set (and `tree` unspecified) for a file that is not one.
bool ReadTreeFile(std::string_view bytes, TreeDescription& tree, std::string& error);

}  // namespace platform::speedtree
