#pragma once
// crv::tB_Sun: the sky's sun and its lens flares, one per renderer. It keeps what the scene gives
// it (the disc's texture, size, colour and horizon factor, the sky it sits on, the flare sprites
// and the fading range) and places the sun on the sky sphere. This back end has no sun drawing:
// the sun is never in view and its draw operations draw nothing; the flare switch stays
// crv::SetSunFlaresEnabled (VegetationSwitches.h).
// Rules: main thread; owned by the renderer. Display-only: nothing here feeds the battle.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"

namespace crv {

class Camera1;
class Renderer;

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
  };

  void setRenderer(Renderer* renderer) { m_renderer = renderer; }
  // Stores the texture, size and colour; the horizon factor is the horizon clamped to 0..100,
  // divided by 100.
  void setup(const char16_t* texture, float size, const float colour[4], float horizon);
  // The sun on the sky sphere: the reference point less (distance - size) times the direction
  // with its height lowered by the horizon factor, normalised (a zero vector as it is).
  void setDirection(const crvVec3& direction);
  // The sky's centre and radius, then setDirection.
  void place(const crvVec3& reference, const crvVec3& direction, float distance);
  // Appends a flare sprite; nothing without a texture name (a longer one is cut).
  void addFlare(const char16_t* texture, float distance, float size, const float colour[4]);
  // The glow's fading range (SetSunUpdateParams).
  void setUpdateParams(float minScale, float maxScale, float minSpeed, float maxSpeed);
  // The flares go, the disc is forgotten and the sun is out of view.
  void clear();
  // Per frame with the current camera and the frame time (0 counts as 0.04): the sun stays out
  // of view, since nothing draws it here.
  void update(const Camera1* camera, float rate);
  // The disc and the flares with a measured visibility: nothing here.
  void drawOccluder(Camera1* /*camera*/) {}
  void draw(float /*visibility*/, Camera1* /*camera*/) {}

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

 private:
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
};

}  // namespace crv
