#pragma once
// crv::tPS_ShaderFx: one batch shader: an effect file paired with a texture, whose batched
// particles of one frame are written into the places its drawing side hands out and drawn with
// one call per pass. The installed back end makes that side (engine/Core/ParticleBatchDrawing.h:
// the Direct3D 9 one draws on the device the particle system is given, the Direct3D 10 one on its
// own); without one the shader draws nothing. Missing files leave the shader inert (its particles
// draw nothing); device loss releases its device objects and a restore loads them again. The
// shader keeps the names, the id and the counts.
// Rules: main thread.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Core/ParticleBatchDrawing.h"
#include "platform/D3D9/D3DXMathRecords.h"

namespace platform::d3d9 {
class Device;
class EffectIncludeHandler;
class EffectStateManager;
}  // namespace platform::d3d9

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

  // Loads the effect (with the current defines), then the texture, on the drawing side.
  virtual void RestoreDeviceObjects(platform::d3d9::Device* device,
                                    const std::shared_ptr<platform::d3d9::EffectStateManager>& stateManager);
  // The drawing side releases its device objects; the shader counts as lost.
  void ReleaseDeviceObjects();

  // Per frame: the side's batch begins (the shader is open unless lost), quads are appended, the
  // batch ends and is drawn.
  void Begin();
  // Copies kQuadBytes bytes; dropped unless open, not lost and the side has room (kMaxQuads).
  void AppendQuad(const void* quad);
  // The place of the next quad in the side's batch, counted as written: the caller fills its
  // kQuadBytes bytes at once. Null (nothing counted) when AppendQuad would drop it.
  uint8_t* ReserveQuad();
  void End();
  // Draws through the side: on the device given (the Direct3D 9 side), or on the side's own.
  void Draw(platform::d3d9::Device* device, const D3DXMATRIX& viewProjection);

  const std::u16string& ShaderFile() const { return m_shaderFile; }
  const std::u16string& TextureFile() const { return m_textureFile; }
  int32_t Id() const { return m_id; }
  void SetId(int32_t id) { m_id = id; }
  bool IsOpen() const { return m_open; }
  bool IsLost() const { return m_lost; }
  // Whether the side's effect loaded, and has the three fog variables.
  bool FogValid() const;
  bool HasEffect() const;
  // The back end's side; null without one.
  ParticleBatchDrawing* Drawing() const { return m_drawing.get(); }
  uint32_t QuadCount() const { return m_quads; }
  uint32_t VertexCount() const { return m_vertices; }

 private:
  std::u16string m_shaderFile;
  std::u16string m_textureFile;
  bool m_open = false;
  bool m_lost = true;
  uint32_t m_quads = 0;
  uint32_t m_vertices = 0;
  int32_t m_id = -1;
  std::unique_ptr<ParticleBatchDrawing> m_drawing;
};

// The include handler batch shaders are compiled with: the shared include reader over the name as
// given, with 32 spare bytes after each file.
platform::d3d9::EffectIncludeHandler& PS_includesReader();

}  // namespace crv
