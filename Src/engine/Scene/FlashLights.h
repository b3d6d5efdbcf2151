#pragma once
// Effect flash lights: explosions and muzzle fire light up their surroundings for a few frames.
// Up to eight short-lived point lights; once per frame (engine message 6) the living ones are
// copied into the renderer's light table (announced with message 1001) and fade: a light added
// with n frames shows for n frames with colour c, c/n, c/n², ...
// Rules: main thread. One table for the program (FlashLights::instance); before the renderer
// announced its table the lights neither show nor fade nor expire.
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/Math/crvVec.h"

namespace crv {

// One light; a record whose framesLeft is below 1 is free.
struct FlashLight {
  crvVec3 position;
  float range = 0.0f;
  crvVec3 colour;
  float w = 0.0f;
  int32_t framesLeft = 0;
  float fade = 0.0f;
};

class FlashLights {
 public:
  static constexpr size_t kCount = 8;
  // A record of the renderer's light table: the first eight fields of a FlashLight.
  static constexpr size_t kRecordFloats = 8;
  // The engine messages the table answers.
  static constexpr int32_t kSceneUpdateMessage = 6;
  static constexpr int32_t kLightTableMessage = 1001;

  // The program's one table.
  static FlashLights& instance();

  // Takes the lowest free record; the light is dropped when all eight are alive.
  void add(const crvVec3& position, const crvVec3& colour, float range, int32_t frames);
  // Message 6: every table record goes dark, then each living light is copied in and fades.
  void update();
  // Message 1001: the renderer's table of eight records of eight floats (null: none).
  void setLightTable(float* table) { m_lightTable = table; }
  float* lightTable() const { return m_lightTable; }
  const std::array<FlashLight, kCount>& lights() const { return m_lights; }
  // Every light goes out and the table is forgotten (tests, engine shutdown).
  void clear();

 private:
  std::array<FlashLight, kCount> m_lights{};
  float* m_lightTable = nullptr;
};

// Lights a flash through the program's table.
void addFlashLight(const crvVec3& position, const crvVec3& colour, float range, int32_t frames);

}  // namespace crv
