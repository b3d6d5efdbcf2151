// The saved form of crv::MetaShader: the shader part, then the table of 7 pass types by 4
// qualities, each entry a shared reference to the shader of that pass and quality.
#include <cstdint>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/FixedArrayOf.h"
#include "engine/Renderer/MetaShader.h"

namespace crv {

void MetaShader::serialize(kv::Archive& ar) {
  archive::baseClass<Shader>(ar, *this);
  archive::fixedArrayOf(ar, &m_shaders, kPassTypes, [&](int32_t pass) {
    auto& row = m_shaders[static_cast<size_t>(pass)];
    archive::fixedArrayOf(ar, &row, kQualities, [&](int32_t quality) {
      archive::pointer(ar, row[static_cast<size_t>(quality)]);
    });
  });
}

}  // namespace crv
