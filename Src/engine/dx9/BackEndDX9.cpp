/*
 * Implements the engine's EngineBackEnd interface with Direct3D 9 types. The make calls build a
 * new drawing object and pass its ownership to the caller, except makeShaderDX9_Ex, which forwards
 * to the shader class and returns a raw pointer. Class registration and texture release are
 * forwarded too. The object has no fields of its own, so its calls do not depend on each other
 * through it.
 */
#include "engine/dx9/BackEndDX9.h"

#include <memory>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/dx9/ForestDrawingDX9.h"
#include "engine/dx9/GrassLayerDrawingDX9.h"
#include "engine/dx9/ParticleBatchDrawingDX9.h"
#include "engine/dx9/ParticleSpriteDrawingDX9.h"
#include "engine/dx9/ParticleTexturesDX9.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/ResourceClassesDX9.h"
#include "engine/dx9/ShaderDX9_Ex.h"

namespace crv {
namespace {

class DX9 final : public EngineBackEnd {
 public:
  std::unique_ptr<Renderer> createRenderer(int32_t renderType) override {
    // Only type 0 is served here; for another number the caller gets null and must check before
    // using the renderer.
    if (renderType != 0) return nullptr;
    return std::make_unique<RendererDX9>();
  }
  void registerClasses(ClassIdFactory& factory) override { registerResourceClassesDX9(factory); }
  std::unique_ptr<GrassLayerDrawing> makeGrassLayerDrawing() override {
    return std::make_unique<GrassLayerDrawingDX9>();
  }
  // On the device record the forest keeps from the renderer.
  std::unique_ptr<ForestDrawing> makeForestDrawing() override {
    return std::make_unique<ForestDrawingDX9>(CSpeedTreeForest::DeviceContext());
  }
  std::unique_ptr<ParticleBatchDrawing> makeParticleBatchDrawing(const std::u16string& shaderFile,
                                                                 const std::u16string& textureFile) override {
    return std::make_unique<ParticleBatchDrawingDX9>(shaderFile, textureFile);
  }
  std::unique_ptr<ParticleSpriteDrawing> makeParticleSpriteDrawing() override {
    return std::make_unique<ParticleSpriteDrawingDX9>();
  }
  void releaseParticleTextures() override { ParticleSystemDX9::ReleaseTextures(); }
  Shader* makeShaderDX9_Ex(const char16_t* fileName, uint32_t mask) override {
    return ShaderDX9_Ex::makeShaderDX9_Ex(fileName, static_cast<int32_t>(mask));
  }
};

}  // namespace

EngineBackEnd& BackEndDX9() {
  // Built on the first call and shared by later ones, so the returned reference stays the same.
  static DX9 backEnd;
  return backEnd;
}

}  // namespace crv
