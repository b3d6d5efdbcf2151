#pragma once
// The sample's effect files (Sample/PackageSources/data/shaders) as the engine names and includes
// them, read where the data package is built from (FIELDRUN_SAMPLE_DATA), and the defines of a
// material variant mask in the order the Direct3D 9 back end lists them.
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/D3D9/EffectPreprocessor.h"

namespace tests::d3d9 {

inline const std::filesystem::path& SampleDataFolder() {
  static const std::filesystem::path kFolder = FIELDRUN_SAMPLE_DATA;
  return kFolder;
}

// The sample file behind an engine name: the data package stores its entries in lower case under
// the mount "data", and the engine names use either separator.
inline std::optional<std::filesystem::path> SampleFile(std::string_view engineName) {
  std::string name(engineName);
  for (char& c : name) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!name.starts_with("data/")) return std::nullopt;
  return SampleDataFolder() / name.substr(5);
}

inline std::optional<std::string> ReadText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string{std::istreambuf_iterator<char>(file), {}};
}

// Includes as the renderer's reader resolves them: names from the game folder ("data/shaders/..."),
// and, for the particle effects, names beside the including file.
class SampleIncludes final : public platform::d3d9::EffectIncludeHandler {
 public:
  bool Open(platform::d3d9::IncludeType, const std::string& name, const std::string& parent, std::string& text) override {
    if (name.find("..") != std::string::npos) return false;
    std::optional<std::filesystem::path> path = SampleFile(name);
    if (!path) {
      const std::optional<std::filesystem::path> including = SampleFile(parent);
      if (!including) return false;
      path = including->parent_path() / name;
    }
    const std::optional<std::string> read = ReadText(*path);
    if (read) text = *read;
    return read.has_value();
  }
};

// The defines of a variant mask, in the order the Direct3D 9 back end lists them.
inline std::vector<platform::d3d9::EffectMacro> MaterialDefines(uint32_t mask) {
  struct Bit {
    uint32_t bit;
    const char* name;
  };
  static const Bit kBits[] = {
      {0x1, "RIGID_MESH"},           {0, "MESH_ROOT_OFFSET"},          {0x2, "SHADOWS_ENABLED"},
      {0x4, "NORMALMAP_ENABLED"},    {0x8, "SPECULARMAP_ENABLED"},     {0x10, "TWO_UV_ENABLED"},
      {0x20, "CLIP_BY_ALPHA_LESS_05"}, {0x40, "ALPHA_TEST_LNS"},       {0x80, "ALPHA_BLEND_LNS"},
      {0x100, "WATER_SHADER"},       {0x200, "WATERHAZE_ENABLED"},     {0x400, "WATEREFLECT_ENABLED"},
      {0x800, "TRACKS_SHIFT"},       {0x1000, "STATIC_TEXTURE_RENDER"}, {0x2000, "MATERIALCOLOR_ENABLED"},
      {0x4000, "MATERIALCOLORMAP_ENABLED"}, {0x8000, "VERTTEXT_ENABLED"}, {0x10000, "LUMINANCE_ENABLED"},
      {0x40000, "GLOSS_VALUE"},      {0x80000, "ANIMATIONS_BLEND"},    {0x20000, "STATIC_SHADOWS_DISABLED"},
  };
  std::vector<platform::d3d9::EffectMacro> defines;
  for (const Bit& b : kBits) {
    if (b.bit == 0 || (mask & b.bit) != 0) defines.push_back({b.name, ""});
  }
  return defines;
}

}  // namespace tests::d3d9
