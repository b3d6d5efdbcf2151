#pragma once
// crv::Renderer: the engine's renderer interface, which a back end implements (the headless one
// in engine/StandIn, later the Direct3D ones). What the engine core hands it (camera, fog, sun,
// sky, clear colour, shadows, named resources) it keeps; it draws nothing itself. Text and sprite
// drawing, start-up and the frame belong to the back end.
// Rules: main thread only; one renderer at a time, published through instance() while it lives.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Facade/GraphicsSettings.h"
#include "engine/Math/crvVec.h"
#include "engine/Renderer/DisplaySettings.h"
#include "engine/Renderer/RenderContainer.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Renderer/ResourcesContainer.h"
#include "engine/Renderer/TextureLayer.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/SunLightCamera.h"

struct crvEngineInitParams;
namespace kv {
class Archive;
}

namespace crv {

class AnimationTrack;
class AnimsCollectsContainer;
class ClassIdFactory;

// A screen rectangle in pixels.
struct crvRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const crvRect&, const crvRect&) = default;
};

// What an updatable texture is made of: its size, format code and pool code (0 default, 1 managed),
// and, for a texture the interface builds from parts, the texture it replaces (-1 none), its layers
// (read during the call only) and its flags.
struct crvTextureInitParams {
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t format = 21;
  int32_t pool = 0;
  bool dynamic = false;
  int32_t previousId = -1;
  const TextureLayer* layers = nullptr;
  int32_t layerCount = 0;
  uint32_t flags = 0;
};

// A font the renderer draws with.
struct crvFontParams {
  std::u16string face;
  int32_t height = 0;
  int32_t weight = 0;
};

// Text drawing flags.
inline constexpr uint32_t kDrawTextLeftNoClip = 256;  // DT_LEFT | DT_NOCLIP

class Renderer {
 public:
  // The fixed run-time type name and archive version the class registry keys renderers by.
  static constexpr const char* kTypeName = "class crv::Renderer";
  static constexpr int32_t kArchiveVersion = 2;

  Renderer();
  virtual ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The live renderer, or null.
  static Renderer* instance();

  // Creates the window and the device for the record; false when it cannot (nothing to show).
  // Every back end has its own: a renderer without one could not draw, so none is ever made.
  virtual bool initialize(const crvEngineInitParams& params) = 0;
  // Points the engine's abstract class ids at the back end's classes once it is initialised.
  virtual void remapClassIds(ClassIdFactory& factory);
  // The renderer's persistent fields in the scene archive: none until its resources arrive.
  virtual void serialize(kv::Archive& /*ar*/) {}
  // A scene load has finished: resources read by it are made ready (nothing to make yet).
  virtual void onSceneLoaded() {}
  // The display: what the device was last created or reset with, the full-screen toggle, the
  // sizes the adapter offers from a minimum up (false and an empty list when none), and a change
  // of size, refresh rate and multisampling (never between window and full screen). The display
  // layer of each back end answers them; this interface has no display and changes nothing.
  void getDisplaySettings(DisplaySettings& out) const { out = m_displaySettings; }
  virtual void toggleFullScreen() {}
  virtual bool enumDisplayModes(int32_t /*minWidth*/, int32_t /*minHeight*/, std::vector<DisplayMode>& modes) {
    modes.clear();
    return false;
  }
  virtual void changeDisplayMode(const DisplaySettings& /*request*/) {}
  // The user's graphics settings record, kept as given.
  void setRenderSettings(const GraphicsSettings& settings) { m_renderSettings = settings; }
  const GraphicsSettings& renderSettings() const { return m_renderSettings; }

  // One frame of the back end: the passes with their engine events (20 lets the interface draw).
  virtual void frame() {}
  // While the device is lost the frame moves with event 25 and renders nothing.
  virtual bool deviceLost() const { return false; }
  virtual uint32_t getMaxAnisotropy() const { return 1; }
  virtual uint32_t getScreenWidth() const { return 0; }
  virtual uint32_t getScreenHeight() const { return 0; }
  virtual void drawText(const char16_t* text, const crvRect& rect, int32_t fontId, uint32_t flags,
                        uint32_t colour);
  virtual void drawSprite(int32_t textureId, const crvRect& destination, float angle, const crvRect& source,
                          uint32_t colour, int32_t blendType);
  virtual void drawSprite3D(int32_t /*textureId*/, const crvVec3& /*position*/, const crvRect& /*destination*/,
                            float /*angle*/, const crvRect& /*source*/, uint32_t /*colour*/, int32_t /*blendType*/) {}

  // Textures and fonts: none is made until the renderer arrives (false, null or id 0).
  virtual bool copyRect(Texture* /*destination*/, const char16_t* /*sourceFile*/, const crvRect* /*destinationRect*/,
                        const crvRect* /*sourceRect*/) {
    return false;
  }
  virtual Texture* loadTextureFromFile(const char16_t* /*name*/, int32_t /*type*/, int32_t /*flags*/) { return nullptr; }
  virtual int32_t createUpdatableTexture(const crvTextureInitParams& /*params*/) { return 0; }
  virtual void removeUpdatableTexture(int32_t /*textureId*/) {}
  virtual int32_t getRenderFontID(const crvFontParams& /*params*/) { return 0; }
  virtual int32_t getRenderFontID(Texture* /*fontTexture*/) { return 0; }
  // Leaves the rectangle as it is.
  virtual void getRenderFontTextRect(crvRect* /*inOut*/, int32_t /*fontId*/, const char16_t* /*text*/) {}
  void setTextureDivideFactor(float factor) { m_textureDivideFactor = factor; }
  float textureDivideFactor() const { return m_textureDivideFactor; }

  // The main camera (the renderer holds a reference); the camera learns its renderer.
  void setMainCamera(Camera1* camera);
  Camera1* getMainCamera() const { return m_camera.get(); }
  void setMainCameraParams(float fov, float nearZ, float farZ);
  // Camera turns of the main camera (nothing without one).
  virtual void rotatePitchRollCamera(float pitchDelta, float rollDelta);
  virtual void rotateAtEye(float upDelta, float rightDelta);

  void activateShadows(bool enable, int32_t textureSide) {
    m_shadowsActive = enable;
    m_shadowTextureSide = textureSide;
  }
  bool shadowsActive() const { return m_shadowsActive; }
  int32_t shadowTextureSide() const { return m_shadowTextureSide; }

  void setSkyParams(const crvVec3& position, float radius) {
    m_skyPosition = position;
    m_skyRadius = radius;
  }
  crvVec3 skyPosition() const { return m_skyPosition; }
  float skyRadius() const { return m_skyRadius; }

  void setClearColor(uint32_t colour) { m_clearColour = colour; }
  uint32_t clearColor() const { return m_clearColour; }
  void setFogParams(float start, float end) {
    m_fogStart = start;
    m_fogEnd = end;
  }
  void setFogColor(const crvVec3& colour) { m_fogColour = colour; }
  float fogStart() const { return m_fogStart; }
  float fogEnd() const { return m_fogEnd; }
  crvVec3 fogColor() const { return m_fogColour; }
  void setSunLightDir(const crvVec3& direction) { m_sunDirection = direction; }
  crvVec3 getSunLightDir() const { return m_sunDirection; }

  // The sun record's colours and the flare's update range.
  struct SunRecord {
    crvVec3 diffuse;
    crvVec3 ambient;
    crvVec3 shadowAmbient;
    float minScale = 0.0f;
    float maxScale = 0.0f;
    float minSpeed = 0.0f;
    float maxSpeed = 0.0f;
  };
  SunRecord& sun() { return m_sun; }
  // The sun's disc and the lens flares scene scripts add (texture, sizes, RGBA colour), kept until
  // the renderer's sky draws them; the animation files scripts ask for, likewise.
  struct FlareRecord {
    std::u16string texture;
    float first = 0.0f;
    float second = 0.0f;
    float colour[4] = {};
  };
  void addSun(const char16_t* texture, float size, float r, float g, float b, float last) {
    m_sunDisc = {texture != nullptr ? texture : u"", size, last, {r, g, b, 1.0f}};
  }
  const FlareRecord& sunDisc() const { return m_sunDisc; }
  void addLens(const char16_t* texture, float first, float second, float r, float g, float b) {
    m_lenses.push_back({texture != nullptr ? texture : u"", first, second, {r, g, b, 1.0f}});
  }
  const std::vector<FlareRecord>& lenses() const { return m_lenses; }
  // Recolours the sun after a change of its record; null while the sun has no geometry.
  virtual void* updateSun() { return nullptr; }

  // Clouds and water, kept as given.
  struct CloudsRecord {
    std::u16string shadowMap;
    float visibilityDistance = 0.0f;
    float speedX = 0.0f;
    float speedZ = 0.0f;
    float maxVisibility = 0.0f;
  };
  CloudsRecord& clouds() { return m_clouds; }
  struct WaterRecord {
    float height = 0.0f;
    uint32_t colour = 0;
    float visibilityDistance = 0.0f;
    float speedX = 0.0f;
    float speedZ = 0.0f;
    float scaleFirst = 1.0f;
    float scaleSecond = 1.0f;
    float hazeAlpha = 0.0f;  // the alpha of the water where no haze is drawn
  };
  WaterRecord& water() { return m_water; }

  // Display and quality settings, kept as given.
  void setGamma(float gamma) { m_gamma = gamma; }
  float gamma() const { return m_gamma; }
  void setAnisotropy(int32_t level) { m_anisotropy = level; }
  int32_t anisotropy() const { return m_anisotropy; }
  void setShadowDarkMin(float k) { m_shadowDarkMin = k; }
  void setShadowsOffset(float offset) { m_shadowsOffset = offset; }
  void setSceneDimensions(const crvVec3& min, const crvVec3& max) {
    m_sceneMin = min;
    m_sceneMax = max;
  }
  crvVec3 sceneMin() const { return m_sceneMin; }
  crvVec3 sceneMax() const { return m_sceneMax; }
  void setPseudoFogParams(float start, float end) {
    m_pseudoFogStart = start;
    m_pseudoFogEnd = end;
  }
  // The shader quality, clamped to 0-3; engine event 11 announces the new level.
  void setShadersQuality(int32_t level);
  int32_t shadersQuality() const { return m_shadersQuality; }
  void setModelsLodsDistScale(float scale) { m_lodScale = scale; }
  void setModelsLodsDistShift(float shift) { m_lodShift = shift; }
  float lodScale() const { return m_lodScale; }
  float lodShift() const { return m_lodShift; }
  void setScreenshotsFormat(int32_t format) { m_screenshotFormat = format; }
  void enableSceneRender(bool enable) { m_sceneRender = enable; }
  bool sceneRenderEnabled() const { return m_sceneRender; }
  // Cursors: none is loaded yet (-1, false).
  virtual int32_t addCursorImage(const char16_t* /*image*/, const void* /*properties*/) { return -1; }
  virtual bool setCurrentCursor(int32_t /*index*/) { return false; }

  // Named resources, found by their lower-cased name; adding one keeps a reference.
  Vertices* getVertices(const char16_t* name) const;
  void addVertices(Vertices* vertices);
  Shader* getShaderByName(const char16_t* name) const;
  // The shader of that file: the one already loaded, or a new named one; null when it cannot be
  // loaded (a back end that reads shader files answers so for a missing one).
  virtual Shader* loadShaderFromFile(const char16_t* name);
  ShaderParametersSet* getShaderParametersSet(const char16_t* name) const;
  void addShaderParametersSet(ShaderParametersSet* set);

  // --- Cameras and render lists: what a camera asks of its renderer ---
  // One render list handed over to be drawn: the headless renderer records it; a device back end
  // draws it.
  struct RenderListDraw {
    const Camera1* camera = nullptr;
    size_t entries = 0;
    bool secondPart = false;
  };
  virtual void drawRenderList(const RenderContainer& list, const Camera1* camera, bool secondPart);
  const std::vector<RenderListDraw>& renderListDraws() const { return m_renderListDraws; }
  void clearRenderListDraws() { m_renderListDraws.clear(); }
  // A camera's projection or view changed: a device back end reloads its matrices; counted here.
  virtual void applyCameraProjection(const Camera1* /*camera*/) { ++m_projectionApplies; }
  virtual void applyCameraView(const Camera1* /*camera*/) { ++m_viewApplies; }
  int32_t projectionApplies() const { return m_projectionApplies; }
  int32_t viewApplies() const { return m_viewApplies; }
  // The static shadows are drawn again (a new shadow caster entered the scene).
  virtual void refreshStaticShadows() { ++m_staticShadowRefreshes; }
  int32_t staticShadowRefreshes() const { return m_staticShadowRefreshes; }

  // ---- The device and one-off drawing (facade: corvidEngGetD3DDevice and its neighbours). The
  // Direct3D 9 back end answers them; this interface has no device: null, false and 0, and it
  // draws, saves and prints nothing.
  virtual void* getDevice() { return nullptr; }
  virtual void* getDeviceSurface() { return nullptr; }
  virtual bool isFeatureSupported() const { return false; }
  // One frame outside the device loop; its result code.
  virtual int32_t renderFrameNow(int32_t /*first*/, int32_t /*value*/) { return 0; }
  virtual void printResourceStats() {}
  virtual void clearRenderLists() {}
  virtual int32_t saveScreen(const char16_t* /*file*/, int32_t /*format*/) { return 0; }
  virtual int32_t renderBuffer(const crvVec3* /*vertices*/, const uint32_t* /*colours*/, int32_t /*type*/,
                               int32_t /*count*/) {
    return 0;
  }
  virtual int32_t hideCursor() { return 0; }
  virtual int32_t showCursor() { return 0; }
  // The current cursor becomes -1 and no cursor image is left (none is loaded yet).
  virtual void clearAllCursorsImages() {}
  // ---- end of the device block

  // ---- Sun light camera ----
  // The sun light: its camera, which renders the shadow map, and the scene's light and shadow
  // parameters. The engine main object's sun and shadow setters reach it.
  SunLightCamera& sunLightCamera() { return m_sunLightCamera; }
  const SunLightCamera& sunLightCamera() const { return m_sunLightCamera; }
  // ---- end of the sun light camera ----

  // ---- Animation tracks ----
  // Every track alive (added when made, not while a scene is read; the last entry takes a removed
  // one's place), the named tracks (one reference each, found by name without case for A-Z) and
  // the collections of the track files.
  void addLiveTrack(AnimationTrack* track);
  void removeLiveTrack(AnimationTrack* track);
  const std::vector<AnimationTrack*>& liveTracks() const { return m_liveTracks; }
  // Keeps a reference unless the track is held already.
  void addNamedTrack(AnimationTrack* track);
  AnimationTrack* getAnimationTrack(const char16_t* name) const;
  const ResourcesContainer& namedTracks() const { return m_namedTracks; }
  AnimsCollectsContainer& animsCollects() { return *m_animsCollects; }
  // Reads a ".atr" track file into a collection of its tracks. No back end reads track files yet:
  // the call logs that it loaded nothing, and a collection asked of the file stays missing.
  virtual void loadAnimations(const char16_t* path);
  // ---- end of animation tracks ----
 protected:
  // A back end records the settings its device runs with.
  void setDisplaySettings(const DisplaySettings& settings) { m_displaySettings = settings; }

 private:
  template <class T>
  using NamedPool = std::map<std::u16string, Pointer<T>>;

  Pointer<Camera1> m_camera;
  DisplaySettings m_displaySettings;
  GraphicsSettings m_renderSettings;
  float m_textureDivideFactor = 1.0f;
  float m_gamma = 1.0f;
  int32_t m_anisotropy = 0;
  float m_shadowDarkMin = 0.0f;
  float m_shadowsOffset = 0.0f;
  crvVec3 m_sceneMin;
  crvVec3 m_sceneMax;
  float m_pseudoFogStart = 0.0f;
  float m_pseudoFogEnd = 0.0f;
  float m_lodScale = 1.0f;
  float m_lodShift = 0.0f;
  int32_t m_screenshotFormat = 0;
  bool m_sceneRender = true;
  int32_t m_shadersQuality = 0;
  SunRecord m_sun;
  FlareRecord m_sunDisc;
  std::vector<FlareRecord> m_lenses;
  CloudsRecord m_clouds;
  WaterRecord m_water;
  bool m_shadowsActive = false;
  int32_t m_shadowTextureSide = 0;
  crvVec3 m_skyPosition;
  float m_skyRadius = 0.0f;
  uint32_t m_clearColour = 0;
  float m_fogStart = 0.0f;
  float m_fogEnd = 0.0f;
  crvVec3 m_fogColour;
  crvVec3 m_sunDirection;
  NamedPool<Vertices> m_vertices;
  NamedPool<Shader> m_shaders;
  NamedPool<ShaderParametersSet> m_parameterSets;
  // Cameras and render lists.
  std::vector<RenderListDraw> m_renderListDraws;
  int32_t m_projectionApplies = 0;
  int32_t m_viewApplies = 0;
  int32_t m_staticShadowRefreshes = 0;
  // Animation tracks: the named ones and the collections before the live list, which their
  // destruction empties.
  std::vector<AnimationTrack*> m_liveTracks;
  ResourcesContainer m_namedTracks;
  std::unique_ptr<AnimsCollectsContainer> m_animsCollects;
  // The sun light camera.
  SunLightCamera m_sunLightCamera;
};

}  // namespace crv
