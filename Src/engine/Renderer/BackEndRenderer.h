#pragma once
// crv::BackEndRenderer: what every back end's renderer (the Direct3D 9 and 10 ones, and the
// headless stand-in) does alike, whatever its graphics interface: it owns the back end's three
// registries (textures, effect shaders, vertex sets, each a container of named ones over a pool of
// the live ones) and answers the slots over them, hands the flash lights the light table while it
// lives, and gives its resources up while it is still the renderer whose pools they leave. What
// touches a device stays pure: a back end that does not say what it does there does not compile.
// Rules: main thread only; exactly one renderer (Renderer::pRenderer) while it lives.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/ResourcesContainer.h"
#include "engine/Renderer/WaterSampledRect.h"

namespace crv {

class BackEndRenderer : public Renderer {
 public:
  // The flash lights learn the light table they write their force points into.
  BackEndRenderer();
  // The lights let go of the table; the resources still held go (releaseRegistries).
  ~BackEndRenderer() override;

  // ---- The registry slots (Renderer.h gives their contracts).
  Vertices* getVertices(const char16_t* name) override { return m_vertices.findByName(name); }
  void addVerticesToContainer(Vertices* vertices) override { m_vertices.add(vertices); }
  void removeVerticesFromContainer(Vertices* vertices) override { m_vertices.remove(vertices); }
  void addVerticesToPool(Vertices* vertices) override { m_vertices.pool().add(vertices); }
  void removeVerticesFromPool(Vertices* vertices) override { m_vertices.pool().remove(vertices); }
  Texture* findTextureByName(const char16_t* name) override { return m_textures.findByName(name); }
  void addTextureToContainer(Texture* texture) override { m_textures.add(texture); }
  void removeTextureFromContainer(Texture* texture) override { m_textures.remove(texture); }
  void addTextureToPool(Texture* texture) override { m_textures.pool().add(texture); }
  void removeTextureFromPool(Texture* texture) override { m_textures.pool().remove(texture); }
  Shader* findEffectByName(const char16_t* name) override { return m_effects.findByName(name); }
  void addEffectToContainer(Shader* shader) override { m_effects.add(shader); }
  void addEffectToPool(Shader* shader) override { m_effects.pool().add(shader); }
  void removeEffectFromPool(Shader* shader) override { m_effects.pool().remove(shader); }
  // Every effect of the pool holds the new texture where it held the old one.
  int32_t replaceTextureInShaders(Texture* oldTexture, Texture* newTexture) override;
  int32_t countVertices() const override { return m_vertices.pool().countLive(); }
  int32_t countTextures() const override { return m_textures.pool().countLive(); }
  int32_t countEffects() const override { return m_effects.pool().countLive(); }
  // The constructed textures leave the texture container and pool, and come back to the pool
  // (once, however often it is called).
  void detachConstructedTextures() override;
  void attachConstructedTextures() override;
  // The base part, then frame 0 of the cursor's image is applied at once (applyCursorFrame): the
  // animation applies only a frame that changes, so a one-frame cursor would never show. False for
  // an index outside the table or an image without texture.
  bool setCurrentCursor(int32_t index) override;
  // The vertex sets and textures, live and registered, in the log.
  void printResourceStats() override;
  // The base part, then the registries are emptied.
  void clearScene() override;
  // The cameras' lists go first (they hold references into the containers), then the material
  // descriptions, parameter sets, animation tracks (their files forgotten) and the three
  // registries.
  void clearRenderLists() override;
  // Every named resource still pooled (material descriptions, parameter sets and the three
  // registries) is registered again.
  void holdNamedResources() override;
  // The base part, then the registries' resources nothing else holds.
  void releaseUnheldResources() override;
  // Saved games (BackEndRenderer_archive.cpp): the unused textures go first, then the renderer part
  // (version 2), the three registries and the back end's frame values; a record older than
  // version 2 drops the updatable textures ("updatedtexture_" names) it held; a save purges the
  // texture pool after. Every device back end writes this one form, so either program loads the
  // other's saves.
  void serialize(kv::Archive& ar) override;
  // The registered textures nothing but the registry holds are released (they leave the pool as
  // they die).
  void releaseUnusedTextures();
  // The texture pool's slots of textures that are gone are taken out.
  void purgeTexturePool();
  // ---- Switches that change what the effects compile in (the static shadows, the clouds shadow
  // map): each back end's effects are permutations of the shadow set-up, so every switch ends with
  // the pool's effects compiled again (reloadPoolEffects).
  // The base part, then the shadow textures that lack a device texture get one (the new static
  // texture with them, which asks for a bake).
  bool enableStaticShadows() override;
  // The static texture gives its device texture back before the base part lets it go.
  void disableStaticShadows() override;
  void createAuxTexture() override;
  // The clouds map leaves the texture container first: nothing finds it by name once it is gone.
  void releaseAuxTexture() override;
  // The base part; then, with a device ready, the shadow textures and the snapshot targets are
  // made again as a new device makes them (sized for the factor; a new static texture asks for a
  // bake), every constructed texture is queued to be drawn again, the back end's textures are read
  // again at the factor (reloadTexturesAtDivideFactor), the terrain height texture is built again
  // and engine event 19 says the device objects were re-created.
  void setTextureDivideFactor(uint32_t factor) override;
  // The device textures of the reflection, refraction and haze targets and the water depth
  // texture go; the objects and their records stay.
  void releaseSnapshotTargets();
  // The device textures of the shadow textures that have none (the static ones when asked);
  // false when none could be made (no device, no shadow map, an unknown shadow type).
  virtual bool createShadowMaps(bool withStatic) = 0;
  // Every effect of the effect pool compiles again, so that its permutation follows the engine
  // flags and takes the renderer's textures that exist now.
  virtual void reloadPoolEffects() = 0;
  // Whether a device is there to make device objects on.
  virtual bool deviceReady() const = 0;
  // The shadow textures' device textures and their depth buffer go (the static ones when asked);
  // the objects and their records stay.
  virtual void releaseShadowMaps(bool withStatic) = 0;
  // The snapshot targets that lack a device texture or have another size than the screen get one
  // at the screen size.
  virtual void fitSnapshotTargets() = 0;
  // The textures that depend on the divide factor are read again at it.
  virtual void reloadTexturesAtDivideFactor() = 0;
  const HeightMap* getTerrainTextureSourceA() const override { return terrainTextureSourceA(); }
  const HeightMap* getTerrainTextureSourceB() const override { return terrainTextureSourceB(); }

  // ---- What the tests and the back end's parts read.
  ResourcesContainer<Texture>& textureContainer() { return m_textures; }
  ResourcesContainer<Shader>& effectContainer() { return m_effects; }
  ResourcesContainer<Vertices>& verticesContainer() { return m_vertices; }

 protected:
  // The three registries emptied (the pools keep what is still held elsewhere): the textures,
  // then the effects, then the vertex sets; then the drawing state is forgotten.
  void clearRegistries();
  // What the back end bound for its draws (the current shader, vertex set, parameter set) is
  // forgotten: what it names may have gone with the registries, and a later resource made at its
  // address must not pass for it. Nothing here.
  virtual void forgetDrawingState() {}
  // The texture's device texture goes; the object and its record stay (a texture of another back
  // end is left alone).
  virtual void releaseDeviceTexture(Texture* texture) = 0;
  // The back end's frame values, after the registries in a saved game. Nothing here.
  virtual void serializeFrameValues(kv::Archive& ar) { (void)ar; }
  // What the renderer's end gives up, in the order that lets nothing outlive what it holds: the
  // last built material, the material descriptions and parameter sets (they hold effects and
  // textures), then the effects, textures and vertex sets.
  void releaseRegistries();

  // ---- The water cut (BackEndRenderer_water.cpp): the water passes and the water surface's draw
  // keep to the rectangles of their target where the surface may show past the ground mesh
  // (Renderer::waterPartsShown), and the picture is the one drawn whole. The back end asks once a
  // frame, before its water passes, with the frame's target and viewport bound.
  // What of the water camera's surface may show this frame. `depthStep`: the frame depth buffer's
  // resolution (0: not known); `width`, `height`: the frame target's size; `wholeViewport`: the
  // viewport covers that target (the rectangles are in its pixels: only then does the projection
  // map onto them as they assume); `eye`: the current camera's view and projection (row by row).
  void planWaterCut(CameraWater& water, float depthStep, uint32_t width, uint32_t height, bool wholeViewport,
                    const std::array<float, 16>& eye);
  // No cut until the next plan (a frame without a water camera).
  void forgetWaterCut() { m_waterCut = {}; }
  // The rectangles a draw of `vertices` with the current camera keeps to (each drawn once, with
  // the scissor test on); null: drawn whole.
  const std::vector<TargetRect>* waterDrawCut(const Vertices* vertices) const;
  // The rectangles of the reflection target (`width` by `height`) the surface can sample, from
  // the water camera's `eye` matrix and its reflection matrix as set for this frame; empty: the
  // whole target, drawn without a cut; no rectangle when the camera sees nothing of the surface.
  std::optional<std::vector<TargetRect>> reflectionCut(const CameraWater& water, const std::array<float, 16>& eye,
                                                       uint32_t width, uint32_t height) const;

  // The back end's registries: its own classes of texture, effect shader and vertex set; a
  // resource of another class in them takes no part in the device cycle.
  ResourcesContainer<Texture> m_textures;
  ResourcesContainer<Shader> m_effects;
  ResourcesContainer<Vertices> m_vertices;

 private:
  struct WaterCut {
    // The parts that may show, between the heights of the surface's box; not known: no cut.
    bool known = false;
    std::vector<GroundBox> parts;
    float lowY = 0.0f, highY = 0.0f;
    // The surface's own draw: its vertices in its camera's frame, and the rectangles it keeps to.
    const Vertices* mesh = nullptr;
    const Camera1* camera = nullptr;
    std::vector<TargetRect> rects;
  };
  WaterCut m_waterCut;
};

}  // namespace crv
