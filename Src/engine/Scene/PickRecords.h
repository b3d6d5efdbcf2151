#pragma once
// What the scene pick's cheap rejects read of the items in the scene manager's table, one record
// per item in the table's order (display-only, never saved): the translation and the placed bound
// sphere. Kept as one array per component, so the rejects' walk over the table runs several
// records at a time in vector registers.
#include <cstddef>
#include <vector>

#include "engine/Math/crvVec.h"

namespace crv {

class PickRecords {
 public:
  size_t size() const { return m_radius.size(); }
  void reserve(size_t count);
  void clear();
  // A record at the end, all zero until set.
  void append();
  void set(size_t index, const crvVec3& position, const crvVec3& centre, float radius);
  // The last record moves to index (the table's swap removal), then the last goes.
  void moveLastTo(size_t index);
  void popBack();

  crvVec3 position(size_t index) const { return {m_positionX[index], m_positionY[index], m_positionZ[index]}; }
  crvVec3 centre(size_t index) const { return {m_centreX[index], m_centreY[index], m_centreZ[index]}; }
  float radius(size_t index) const { return m_radius[index]; }

  const float* positionX() const { return m_positionX.data(); }
  const float* positionY() const { return m_positionY.data(); }
  const float* positionZ() const { return m_positionZ.data(); }
  const float* centreX() const { return m_centreX.data(); }
  const float* centreY() const { return m_centreY.data(); }
  const float* centreZ() const { return m_centreZ.data(); }
  const float* radii() const { return m_radius.data(); }

 private:
  std::vector<float> m_positionX;
  std::vector<float> m_positionY;
  std::vector<float> m_positionZ;
  std::vector<float> m_centreX;
  std::vector<float> m_centreY;
  std::vector<float> m_centreZ;
  std::vector<float> m_radius;
};

}  // namespace crv
