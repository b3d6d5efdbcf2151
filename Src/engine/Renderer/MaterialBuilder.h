#pragma once
// crv::MaterialBuilder: material descriptions made from names that encode their options, for a
// ".msd" name that no description file makes. The grammar: a first group of at least two option
// letters of "2abdgjlmnrs", then optionally '_' and a second group of "dstw", then optionally '_'
// and 'l' (no dynamic shadows); a '.' ends the name ("rn.msd", "sa_w.msd", "rng_tw_l.msd").
// Rules: main thread; one builder per renderer. The effects come from makeShaderDX9_Ex (null
// entries where none is made, as without the Direct3D 9 back end).
#include <cstdint>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/MetaShader.h"

namespace crv {

// The options read from a name; all 0 before parsing.
struct MaterialNameOptions {
  uint8_t rigid = 0;                  // 'r' 1, 's' 0
  uint8_t optionD = 0;                // 'd' in the first group (no effect)
  uint8_t twoUV = 0;                  // '2'
  uint8_t normalMap = 0;              // 'n'
  uint8_t specularMap = 0;            // 'g'
  int32_t alphaMode = 0;              // 'a' 1 (alpha test), 'b' 2 (alpha blend)
  uint8_t noDynamicShadows = 0;       // 'l' in the third group
  uint8_t materialColor = 0;          // 'm'
  uint8_t glossValue = 0;             // 'j'
  uint8_t waterPasses = 0;            // 'w' in the second group
  uint8_t optionS = 0;                // 's' in the second group (no effect)
  uint8_t staticShadowTexture = 0;    // 't' in the second group
  uint8_t staticShadowsDisabled = 0;  // 'd' in the second group
  uint8_t luminance = 0;              // 'l' in the first group
};

class MaterialBuilder {
 public:
  // Names are read lowered and cut at this length.
  static constexpr size_t kMaxName = 255;

  // Parses the name into options() (cleared first; a refused name keeps what was read before the
  // refusing character); true when the grammar accepts it.
  bool parseName(const char16_t* name);
  // The description of an accepted name, named so (which registers it) and kept as lastBuilt();
  // null for a refused or null name.
  MetaShader* buildFromName(const char16_t* name);
  // The alpha-blended, material-coloured variant of lastBuilt(); null for an alpha-blended
  // lastBuilt or none.
  Pointer<MetaShader> buildVariant();

  const MaterialNameOptions& options() const { return m_options; }
  MetaShader* lastBuilt() const { return m_lastBuilt.get(); }
  void forgetLastBuilt() { m_lastBuilt = nullptr; }

 private:
  Pointer<MetaShader> m_lastBuilt;
  MaterialNameOptions m_options;
};

}  // namespace crv
