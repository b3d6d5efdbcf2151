// The saved form of crv::ShaderParametersSet: the resource part, the 26 stage textures, the
// colour multiplier and the generic constants.
#include <cstdint>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/FixedArrayOf.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Renderer/ShaderParametersSet.h"

namespace crv {

void ShaderParametersSet::serialize(kv::Archive& ar) {
  archive::baseClass<Resource>(ar, *this);
  archive::fixedArrayOf(ar, m_textures, kStages, [&](int32_t i) { archive::pointer(ar, m_textures[i]); });
  archive::embedded(ar, m_colorVector);
  std::vector<crvQuat> constants;
  if (ar.IsSaving()) {
    constants.reserve(m_constants.size());
    for (const Constant& c : m_constants) constants.push_back(crvQuat{c.x, c.y, c.z, c.w});
  }
  archive::embedded(ar, constants);
  if (!ar.IsLoading() || ar.Failed()) return;
  m_constants.clear();
  m_constants.reserve(constants.size());
  for (const crvQuat& q : constants) m_constants.push_back(Constant{q.x, q.y, q.z, q.w});
  // The stage names follow the textures read (a texture's name is the file it came from).
  for (int32_t stage = 0; stage < kStages; ++stage) {
    const Texture* stageTexture = m_textures[stage].get();
    m_stageNames[stage] = stageTexture != nullptr && stageTexture->getName() != nullptr
                              ? std::u16string(stageTexture->getName())
                              : std::u16string();
  }
  texture = m_stageNames[0];
}

}  // namespace crv
