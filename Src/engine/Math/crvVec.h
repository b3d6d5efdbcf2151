#pragma once
// The engine's vectors: plain records of floats (or 16-bit unsigned integers), laid out as their
// members with nothing else, so arrays of them are vertex data as they stand. Float maths stays in
// float: no double, no fused operations beyond what the build allows.
#include <cstdint>

struct crvVec2 {
  float x = 0.0f;
  float y = 0.0f;

  friend bool operator==(const crvVec2&, const crvVec2&) = default;
};

struct crvVec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  crvVec3 operator+(const crvVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  crvVec3 operator-(const crvVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  crvVec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  float dot(const crvVec3& o) const { return x * o.x + y * o.y + z * o.z; }
  crvVec3 cross(const crvVec3& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
  friend bool operator==(const crvVec3&, const crvVec3&) = default;
};

// Three 16-bit unsigned integers (packed indices and grid coordinates).
struct crvVec3US {
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t z = 0;

  friend bool operator==(const crvVec3US&, const crvVec3US&) = default;
};

static_assert(sizeof(crvVec2) == 8 && sizeof(crvVec3) == 12 && sizeof(crvVec3US) == 6,
              "the vectors are their members only");
