/*
 * Keeps the batch shaders in two views: m_shaders owns them in drawing order, and m_byId gives
 * particles a quick way from id to shader. Both Register calls look for an existing pair first and
 * go through Add only for a new one. Each frame, BeginFrame must open the batches before particles
 * write quads and EndFrame close them before Draw.
 */
#include "engine/Particles/tPS_Shaders.h"

#include <string_view>

#include "engine/Particles/PS_RenderPoint.h"
#include "zorez/Resource/ResourcePath.h"

namespace crv {
namespace {

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && kv::LowerWide(a) == kv::LowerWide(b);
}

}  // namespace

int32_t tPS_Shaders::Register(const char16_t* shaderFile, const char16_t* textureFile) {
  const std::u16string_view shader = shaderFile != nullptr ? shaderFile : u"";
  const std::u16string_view texture = textureFile != nullptr ? textureFile : u"";
  // The search comes before the limit test, so a known pair still gets its id when the set is
  // full. Null names count as empty ones.
  for (const auto& existing : m_shaders) {
    if (SameIgnoringCase(existing->ShaderFile(), shader) && SameIgnoringCase(existing->TextureFile(), texture)) {
      return existing->Id();
    }
  }
  if (m_nextId >= kMaxShaders) return -1;
  return Add(std::make_unique<tPS_ShaderFx>(std::u16string(shader), std::u16string(texture)));
}

int32_t tPS_Shaders::Register(std::unique_ptr<tPS_ShaderFx> shader) {
  if (!shader) return -1;
  for (const auto& existing : m_shaders) {
    if (existing->ShaderFile() == shader->ShaderFile() && existing->TextureFile() == shader->TextureFile()) {
      return existing->Id();
    }
  }
  if (m_nextId >= kMaxShaders) return -1;
  return Add(std::move(shader));
}

int32_t tPS_Shaders::Add(std::unique_ptr<tPS_ShaderFx> shader) {
  const int32_t id = m_nextId++;
  shader->SetId(id);
  shader->RestoreDeviceObjects(m_device, m_stateManager);
  // The raw pointer must be taken before the move below, which leaves shader null.
  m_byId[static_cast<size_t>(id)] = shader.get();
  m_shaders.push_back(std::move(shader));
  return id;
}

void tPS_Shaders::DeleteAll() {
  // The table goes first, so that it never points at deleted shaders.
  m_byId.fill(nullptr);
  m_shaders.clear();
}

void tPS_Shaders::ReleaseDeviceObjects() {
  for (const auto& shader : m_shaders) shader->ReleaseDeviceObjects();
}

void tPS_Shaders::RestoreAll() {
  for (const auto& shader : m_shaders) shader->RestoreDeviceObjects(m_device, m_stateManager);
}

void tPS_Shaders::BeginFrame() {
  for (const auto& shader : m_shaders) shader->Begin();
}

void tPS_Shaders::EndFrame() {
  for (const auto& shader : m_shaders) shader->End();
}

bool tPS_Shaders::Draw(platform::d3d9::Device* device, const D3DXMATRIX& viewProjection) {
  PS_renderpoint* point = PS_RenderPoint();
  const int32_t index = PS_RenderPointIndex();
  bool drawn = false;
  for (size_t i = 0; i < m_shaders.size(); ++i) {
    // The index is a position in m_shaders, not an id. The two differ after DeleteAll: if ids 0 to
    // 2 were used, the next shader has id 3 but position 0. An index past the last shader draws no
    // point, and the result is false.
    if (point != nullptr && index >= 0 && static_cast<size_t>(index) == i) {
      point->Draw();
      drawn = true;
    }
    m_shaders[i]->Draw(device, viewProjection);
  }
  return drawn;
}

}  // namespace crv
