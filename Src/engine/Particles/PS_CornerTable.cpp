/*
 * Fills a table of four quad corners for each whole degree when it is constructed, so that a
 * lookup needs only an angle conversion and an array read, with no sine or cosine.
 */
#include "engine/Particles/PS_CornerTable.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace crv {

PS_CornerTable::PS_CornerTable(int32_t mode) : m_mode(mode) {
  for (int32_t degree = 0; degree < kEntries; ++degree) {
    const double theta = degree * std::numbers::pi / 180.0;
    const auto c = static_cast<float>(std::cos(theta));
    const auto s = static_cast<float>(std::sin(theta));
    PS_Corners& e = m_entries[static_cast<size_t>(degree)];
    if (mode == kFlat) {
      e = {PS_Corner{-c, 0, -s}, PS_Corner{s, 0, -c}, PS_Corner{-s, 0, c}, PS_Corner{c, 0, s}};
    } else {
      // At degree 0 (c = 1, s = 0) the corners are (-1,0), (0,-1), (0,1) and (1,0), so V0 lies
      // opposite V3.
      e = {PS_Corner{-c, -s, 0}, PS_Corner{s, -c, 0}, PS_Corner{-s, c, 0}, PS_Corner{c, s, 0}};
    }
  }
}

int32_t PS_CornerTable::DegreeOf(float radians) {
  const double degrees = static_cast<double>(radians) * 57.29577951308232;
  // NaN and infinity take entry 0, as they have no integer value to cast.
  if (!std::isfinite(degrees)) return 0;
  // fmod keeps huge angles defined; truncation towards zero, then the remainder of 360.
  const double whole = std::trunc(std::fmod(degrees, 360.0));
  // -0.5 radians is -28.6 degrees, cut to -28, giving entry 28.
  return std::abs(static_cast<int32_t>(whole)) % kEntries;
}

const PS_Corners& PS_CornerTable::Lookup(float radians) const { return Entry(DegreeOf(radians)); }

}  // namespace crv
