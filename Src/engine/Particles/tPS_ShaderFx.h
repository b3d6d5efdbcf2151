#pragma once
// crv::tPS_ShaderFx: one batch shader: an effect file paired with a texture, and a dynamic vertex
// buffer that the batched particles of one frame fill and that is drawn with one call per pass.
// Missing files leave the shader inert (its particles draw nothing); device loss releases its
// device objects and a restore loads them again. Where the installed back end draws batches its
// own way (engine/Core/ParticleBatchDrawing.h) the shader hands every step to that side and keeps
// only the names, the id and the counts.
// Rules: main thread.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Core/ParticleBatchDrawing.h"
#include "engine/Particles/PS_TextureCache.h"
#include "platform/D3D9/D3DXEffect.h"

namespace crv {

class tPS_ShaderFx {
 public:
  // A particle's quad: six vertices of 56 bytes.
  static constexpr uint32_t kVertexBytes = 56;
  static constexpr uint32_t kQuadBytes = 6 * kVertexBytes;
  static constexpr uint32_t kMaxQuads = 16384;
  static constexpr uint32_t kBufferBytes = kMaxQuads * kQuadBytes;  // 0x540000
  // Characters a file name keeps.
  static constexpr size_t kMaxName = 255;

  tPS_ShaderFx(std::u16string shaderFile, std::u16string textureFile);
  virtual ~tPS_ShaderFx();
  tPS_ShaderFx(const tPS_ShaderFx&) = delete;
  tPS_ShaderFx& operator=(const tPS_ShaderFx&) = delete;

  // Loads the effect (with the current defines), then the texture.
  virtual void RestoreDeviceObjects(platform::d3d9::Device* device,
                                    const std::shared_ptr<platform::d3d9::EffectStateManager>& stateManager);
  // Releases the effect, declaration, buffer and texture; the shader counts as lost.
  void ReleaseDeviceObjects();

  // Per frame: lock the whole buffer with discard (the batch is open when that gave a pointer),
  // append quads, unlock, draw.
  void Begin();
  // Copies kQuadBytes bytes; dropped unless open, not lost and below kMaxQuads quads.
  void AppendQuad(const void* quad);
  // The place of the next quad in the locked buffer, counted as written: the caller fills its
  // kQuadBytes bytes at once. Null (nothing counted) when AppendQuad would drop it.
  uint8_t* ReserveQuad();
  void End();
  // Draws on the device given, or through the back end's side (which needs none).
  void Draw(platform::d3d9::Device* device, const D3DXMATRIX& viewProjection);

  const std::u16string& ShaderFile() const { return m_shaderFile; }
  const std::u16string& TextureFile() const { return m_textureFile; }
  int32_t Id() const { return m_id; }
  void SetId(int32_t id) { m_id = id; }
  bool IsOpen() const { return m_open; }
  bool IsLost() const { return m_lost; }
  bool FogValid() const { return m_fogValid; }
  bool HasEffect() const { return m_effect != nullptr; }
  // The back end's side; null where the shader draws on the Direct3D 9 device.
  ParticleBatchDrawing* Drawing() const { return m_drawing.get(); }
  uint32_t QuadCount() const { return m_quads; }
  uint32_t VertexCount() const { return m_vertices; }
  const std::shared_ptr<platform::d3d9::Effect>& GetEffect() const { return m_effect; }
  const std::shared_ptr<platform::d3d9::VertexBuffer>& GetVertexBuffer() const { return m_buffer; }

 private:
  void LoadEffect(platform::d3d9::Device* device,
                  const std::shared_ptr<platform::d3d9::EffectStateManager>& stateManager);

  std::u16string m_shaderFile;
  std::u16string m_textureFile;
  platform::d3d9::EffectHandle m_fogColor = 0;
  platform::d3d9::EffectHandle m_fogFar = 0;
  platform::d3d9::EffectHandle m_fogNear = 0;
  bool m_open = false;
  bool m_lost = true;
  bool m_fogValid = false;
  std::unique_ptr<PS_TextureRecord> m_texture;
  std::shared_ptr<platform::d3d9::Effect> m_effect;
  std::shared_ptr<platform::d3d9::VertexDeclaration> m_declaration;
  std::shared_ptr<platform::d3d9::VertexBuffer> m_buffer;
  uint8_t* m_write = nullptr;
  uint32_t m_quads = 0;
  uint32_t m_vertices = 0;
  int32_t m_id = -1;
  std::unique_ptr<ParticleBatchDrawing> m_drawing;
};

// The include handler batch shaders are compiled with: the shared include reader over the name as
// given, with 32 spare bytes after each file.
platform::d3d9::EffectIncludeHandler& PS_includesReader();

}  // namespace crv
