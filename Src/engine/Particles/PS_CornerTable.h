#pragma once
// The corner offsets of particle quads, one entry per whole degree of rotation: mode 0 for
// upright quads, mode 1 for flat quads in the horizontal plane. The root builds both.
#include <array>
#include <cstddef>
#include <cstdint>

namespace crv {

struct PS_Corner {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};
using PS_Corners = std::array<PS_Corner, 4>;

class PS_CornerTable {
 public:
  static constexpr int32_t kUpright = 0;
  static constexpr int32_t kFlat = 1;
  static constexpr int32_t kEntries = 360;

  explicit PS_CornerTable(int32_t mode);
  int32_t Mode() const { return m_mode; }
  // The entry of the angle in radians: whole degrees towards zero, modulo 360, absolute value.
  const PS_Corners& Lookup(float radians) const;
  const PS_Corners& Entry(int32_t degree) const { return m_entries[static_cast<size_t>(degree)]; }

  // The entry index of an angle in radians.
  static int32_t DegreeOf(float radians);

 private:
  int32_t m_mode;
  std::array<PS_Corners, kEntries> m_entries{};
};

}  // namespace crv
