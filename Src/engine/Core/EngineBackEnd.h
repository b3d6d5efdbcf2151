#pragma once
// crv::EngineBackEnd: how the engine core reaches the renderer back end it is linked with (the
// headless stand-in, the Direct3D 9 or the Direct3D 10 one) without naming it: the back-end library installs
// one, and crvMain::init asks it for the renderer and for the creators of its classes.
// Rules: main thread; installed before crvMain::init, kept to the end of the process (or until
// replaced). Without one, crvMain::init finds no renderer and fails.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Core/ForestDrawing.h"
#include "engine/Core/GrassLayerDrawing.h"
#include "engine/Core/ParticleBatchDrawing.h"
#include "engine/Core/ParticleSpriteDrawing.h"

namespace crv {

class ClassIdFactory;
class Renderer;
class Shader;

class EngineBackEnd {
 public:
  virtual ~EngineBackEnd() = default;

  // The renderer of a render type; null when the back end has none for it.
  virtual std::unique_ptr<Renderer> createRenderer(int32_t renderType) = 0;
  // Registers the creators of the back end's classes (after the engine's own).
  virtual void registerClasses(ClassIdFactory& /*factory*/) {}

  // ---- The hardware step of the engine start: a back end that measures the video memory itself
  // answers its bytes (0 when unknown), and the start then tests no device capability; nullopt
  // (the default) leaves the start's own Direct3D check to run.
  virtual std::optional<uint64_t> queryVideoMemory() { return std::nullopt; }

  // Whether the back end's interface textures hold their pixels red first (R8G8B8A8, the
  // Direct3D 10 build's), so that what fills them (video frames) writes that order with an opaque
  // alpha; otherwise blue first (A8R8G8B8).
  virtual bool redFirstTextures() const { return false; }

  // Whether the back end draws sprite particles; where it does not (the Direct3D 10 build draws
  // effect particles only) sprite emitters make no particles.
  virtual bool drawsSpriteParticles() const { return true; }

  // The device side of one grass layer (engine/Core/GrassLayerDrawing.h); null (the
  // default) for a back end that draws no grass.
  virtual std::unique_ptr<GrassLayerDrawing> makeGrassLayerDrawing() { return nullptr; }
  // The device side of one forest group (engine/Core/ForestDrawing.h); null (the default) for a
  // back end that draws no forest.
  virtual std::unique_ptr<ForestDrawing> makeForestDrawing() { return nullptr; }
  // The device side of a particle batch shader of these two files; null (the default) for a back
  // end that draws no particle batches.
  virtual std::unique_ptr<ParticleBatchDrawing> makeParticleBatchDrawing(const std::u16string& /*shaderFile*/,
                                                                         const std::u16string& /*textureFile*/) {
    return nullptr;
  }
  // The device side of the sprite particles (engine/Core/ParticleSpriteDrawing.h), which the
  // particle root makes once; null (the default) for a back end that draws no sprite particles.
  virtual std::unique_ptr<ParticleSpriteDrawing> makeParticleSpriteDrawing() { return nullptr; }
  // Puts the particle define list back to the back end's own after the particle system released
  // or restored its device objects (a back end that needs defines of its own); nothing by default.
  virtual void resetParticleDefines() {}
  // Gives up the back end's own particle textures when the particle system shuts down (the device
  // goes), so that none outlives its device; nothing by default.
  virtual void releaseParticleTextures() {}

  // ---- Effect variants: the effect of `fileName` compiled with the define mask, shared by the
  // name "EX<mask>_<file>" (the back end's effect container holds it; borrowed). Only the Direct3D
  // 9 back end makes them: null otherwise, and null when the effect cannot be made.
  virtual Shader* makeShaderDX9_Ex(const char16_t* /*fileName*/, uint32_t /*mask*/) { return nullptr; }
  // ---- end of effect variants

  // The installed back end (borrowed), or null; installing null removes it.
  static void install(EngineBackEnd* backEnd);
  static EngineBackEnd* installed();
};

// The installed back end's effect variant; null without a back end (see EngineBackEnd above).
Shader* makeShaderDX9_Ex(const char16_t* fileName, uint32_t mask);

}  // namespace crv
