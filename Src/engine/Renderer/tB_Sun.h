#pragma once
// crv::tB_Sun: the sky's sun and its lens flares, one per renderer. The sun sits on the sky sphere;
// its glow is a textured disc whose size and brightness follow how much of the sun is really
// visible: each frame the renderer draws an invisible copy of the disc (the occluder) inside an
// occlusion query, and the counted pixels give the visible fraction, smoothed into the brightness.
// The glow and the flare sprites are drawn along the line from the camera to the sun, the glow the
// nearer the camera the brighter the sun. The switch is crv::SetSunFlaresEnabled
// (below), off by default.
// Rules: main thread; owned by the renderer. Display-only: nothing here feeds the battle.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"

namespace kv {
class Archive;
}  // namespace kv

namespace crv {

class Camera1;
class GeometryNode;
class Renderer;

// The sun's flare switch, which the graphics settings set.
void SetSunFlaresEnabled(bool on);
bool SunFlaresEnabled();

class tB_Sun {
 public:
  // A flare texture name keeps at most this many characters.
  static constexpr size_t kMaxFlareTexture = 127;
  static constexpr size_t kMaxSunTexture = 259;

  struct Flare {
    std::u16string texture;
    float distance = 0.0f;
    float size = 0.0f;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Pointer<GeometryNode> node;
  };

  // The shaders of the disc, its occluder and the flares, and the shared parameter set's name.
  static constexpr const char16_t* kDiscShader = u"data\\shaders\\sun.fx";
  static constexpr const char16_t* kOccluderShader = u"data\\shaders\\sun_oq.fx";
  static constexpr const char16_t* kFlareShader = u"data\\shaders\\sunLens.fx";
  static constexpr const char16_t* kDiscParameters = u"circle shape params";

  static constexpr const char* kTypeName = "class crv::tB_Sun";
  // The fixed name field of a stored flare, in characters (its last one is always the end).
  static constexpr int32_t kStoredFlareName = 128;

  tB_Sun();
  ~tB_Sun();
  // Archived (tB_Sun_archive.cpp): the flares, the view and placement state, the fading range,
  // the disc (owned) and the renderer (a reference). A load packs the colour into the disc again;
  // the occluder, never stored, is made when missing.
  void serialize(kv::Archive& ar);
  tB_Sun(const tB_Sun&) = delete;
  tB_Sun& operator=(const tB_Sun&) = delete;

  void setRenderer(Renderer* renderer) { m_renderer = renderer; }
  // Stores the texture, size and colour; the horizon factor is the horizon clamped to 0..100,
  // divided by 100. Then the disc (a second call rewrites only its positions and colours) and its
  // occluder.
  void setup(const char16_t* texture, float size, const float colour[4], float horizon);
  // The sun on the sky sphere: the reference point less (distance - size) times the direction
  // with its height lowered by the horizon factor, normalised (a zero vector as it is).
  void setDirection(const crvVec3& direction);
  // The sky's centre and radius, then setDirection.
  void place(const crvVec3& reference, const crvVec3& direction, float distance);
  // Appends a flare sprite with its disc of half the size; nothing without a texture name (a
  // longer one is cut).
  void addFlare(const char16_t* texture, float distance, float size, const float colour[4]);
  // The glow's fading range (SetSunUpdateParams).
  void setUpdateParams(float minScale, float maxScale, float minSpeed, float maxSpeed);
  // The flares go, the disc and the occluder are deleted and the sun is out of view.
  void clear();
  // The packed colour into the disc's four vertex colours (after loading).
  void refreshColour();
  // The occluder: a body sharing the disc's vertices and parameters with the occluder shader;
  // nothing when there is one already, logged without a disc.
  void makeOccluderGeometry();
  // Per frame with the current camera and the frame time (0 counts as 0.04): with the switch on,
  // the disc faces the camera, and the sun is in view when the camera looks toward it (otherwise
  // the brightness drops to 0 at once).
  void update(const Camera1* camera, float rate);
  // The occluder at the sun, inside the renderer's query.
  void drawOccluder(Camera1* camera);
  // The brightness moves toward the visibility (by at most maxSpeed and at least minSpeed times
  // the rate); with the switch on, the flares and the glow are drawn unless the glow would stand
  // farther than the maximum scale of the way to the sun.
  void draw(float visibility, Camera1* camera);

  bool created() const { return m_created; }
  bool inView() const { return m_inView; }
  const std::u16string& texture() const { return m_texture; }
  float size() const { return m_size; }
  const float* colour() const { return m_colour; }
  float horizonFactor() const { return m_horizonFactor; }
  const crvVec3& position() const { return m_position; }
  const crvVec3& referencePoint() const { return m_referencePoint; }
  float distance() const { return m_distance; }
  const crvMat34& matrix() const { return m_matrix; }
  float rate() const { return m_rate; }
  float minScale() const { return m_minScale; }
  float maxScale() const { return m_maxScale; }
  float minSpeed() const { return m_minSpeed; }
  float maxSpeed() const { return m_maxSpeed; }
  const std::vector<Flare>& flares() const { return m_flares; }
  float brightness() const { return m_brightness; }
  GeometryNode* discNode() const { return m_disc.get(); }
  GeometryNode* occluderNode() const { return m_occluder.get(); }
  // The fraction of the way to the sun the last draw placed the glow at, -1 when it drew nothing
  // (display diagnostics and tests).
  float lastGlowFraction() const { return m_lastGlowFraction; }
  const crvMat34& glowMatrix() const { return m_glowMatrix; }
  // The disc's colour packed as A8R8G8B8 (components times 255, truncated).
  uint32_t packedColour() const;

 private:
  // A disc of half size h: a previous node whose vertices can be edited gets new positions and
  // colours only; otherwise a new node (null, logged, when it cannot be made).
  Pointer<GeometryNode> makeDisc(GeometryNode* previous, const char16_t* texture, const char16_t* shaderFile,
                                 const float colour[4], float h, bool flipped);
  // The node drawn with the camera at the transform, blend value 1.
  void drawNode(GeometryNode& node, const crvMat34& transform, Camera1* camera);

  Renderer* m_renderer = nullptr;
  std::vector<Flare> m_flares;
  bool m_inView = false;
  bool m_created = false;
  crvMat34 m_matrix;
  std::u16string m_texture;
  float m_colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float m_size = 500.0f;
  crvVec3 m_position;
  crvVec3 m_referencePoint;
  float m_distance = 1.0f;
  float m_horizonFactor = 0.0f;
  float m_minScale = 0.08f;
  float m_maxScale = 0.45f;
  float m_minSpeed = -4.0f;
  float m_maxSpeed = 5.0f;
  float m_rate = 1.0f;
  float m_brightness = 0.0f;
  crvMat34 m_spareMatrix;
  Pointer<GeometryNode> m_disc;
  Pointer<GeometryNode> m_occluder;
  // From the last update: the direction from the sun to the camera and the camera's placement.
  crvVec3 m_toCamera;
  float m_lastGlowFraction = -1.0f;
  crvMat34 m_glowMatrix;
};

}  // namespace crv
