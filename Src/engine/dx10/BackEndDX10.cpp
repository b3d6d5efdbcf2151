/*
 * Serves as the factory through which the engine core gets its Direct3D 10 parts. One object
 * without state answers the core's calls: it makes the renderer and the grass, forest and particle
 * drawings as new objects the caller owns, and forwards the remaining requests to the particle and
 * shader code. Class registration is separate from it and touches no device here.
 */
#include "engine/dx10/BackEndDX10.h"

#include <memory>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Renderer/BackEndClassRegistration.h"
#include "engine/dx10/ForestDrawingDX10.h"
#include "engine/dx10/GrassLayerDrawingDX10.h"
#include "engine/dx10/ParticleBatchDrawingDX10.h"
#include "engine/dx10/ParticleShaderDX10.h"
#include "engine/dx10/ParticleTexturesDX10.h"
#include "engine/dx10/RendererDX9.h"
#include "engine/dx10/ShaderDX9_Ex.h"
#include "engine/dx10/TextureDX9.h"
#include "engine/dx10/VerticesDX9.h"
#include "engine/dx10/VideoMemoryDX10.h"

namespace crv {
namespace {

class DX10 final : public EngineBackEnd {
 public:
  std::unique_ptr<Renderer> createRenderer(int32_t renderType) override {
    // Type 0 is the only one served; for another the caller gets null and must handle it.
    if (renderType != 0) return nullptr;
    return std::make_unique<RendererDX9>();
  }
  // The crv:: prefix is needed: the bare name would find this member and call itself without end.
  std::optional<uint64_t> queryVideoMemory() override { return crv::queryVideoMemory(); }
  bool redFirstTextures() const override { return true; }
  bool drawsSpriteParticles() const override { return false; }
  std::unique_ptr<GrassLayerDrawing> makeGrassLayerDrawing() override {
    return std::make_unique<GrassLayerDrawingDX10>();
  }
  std::unique_ptr<ForestDrawing> makeForestDrawing() override { return std::make_unique<ForestDrawingDX10>(); }
  std::unique_ptr<ParticleBatchDrawing> makeParticleBatchDrawing(const std::u16string& shaderFile,
                                                                 const std::u16string& textureFile) override {
    return std::make_unique<ParticleBatchDrawingDX10>(shaderFile, textureFile);
  }
  void resetParticleDefines() override { ResetParticleDefinesDX10(); }
  void releaseParticleTextures() override { ParticleSystemDX10::ReleaseTextures(); }
  Shader* makeShaderDX9_Ex(const char16_t* fileName, uint32_t mask) override {
    // The cast keeps the bits, so a mask of 0xFFFFFFFF arrives as -1.
    return ShaderDX9_Ex::makeShaderDX9_Ex(fileName, static_cast<int32_t>(mask));
  }
};

}  // namespace

EngineBackEnd& BackEndDX10() {
  // Built on the first call; later calls return the same object.
  static DX10 backEnd;
  return backEnd;
}

bool RegisterDX10Classes() {
  // This build's effect shaders have no plain shader class of their own.
  return RegisterBackEndClasses<VerticesDX9, TextureDX9, void, ShaderDX9_Effect, ShaderDX9_Ex, RendererDX9>();
}

}  // namespace crv
