/*
 * Keeps records as seven parallel float columns, one index across them being one record. Every
 * change of length goes through all seven, or the indices would stop matching. A record is
 * appended as zeros and then filled by `set`.
 */
#include "engine/Scene/PickRecords.h"

namespace crv {

void PickRecords::reserve(size_t count) {
  for (std::vector<float>* column :
       {&m_positionX, &m_positionY, &m_positionZ, &m_centreX, &m_centreY, &m_centreZ, &m_radius}) {
    column->reserve(count);
  }
}

void PickRecords::clear() {
  for (std::vector<float>* column :
       {&m_positionX, &m_positionY, &m_positionZ, &m_centreX, &m_centreY, &m_centreZ, &m_radius}) {
    *column = {};
  }
}

void PickRecords::append() {
  for (std::vector<float>* column :
       {&m_positionX, &m_positionY, &m_positionZ, &m_centreX, &m_centreY, &m_centreZ, &m_radius}) {
    column->push_back(0.0f);
  }
}

// The index is not checked: it must be below the current length.
void PickRecords::set(size_t index, const crvVec3& position, const crvVec3& centre, float radius) {
  m_positionX[index] = position.x;
  m_positionY[index] = position.y;
  m_positionZ[index] = position.z;
  m_centreX[index] = centre.x;
  m_centreY[index] = centre.y;
  m_centreZ[index] = centre.z;
  m_radius[index] = radius;
}

// Removal without shifting: of five records, moveLastTo(1) then popBack() leaves four, with former
// record 4 now at 1. Needs at least one record.
void PickRecords::moveLastTo(size_t index) {
  for (std::vector<float>* column :
       {&m_positionX, &m_positionY, &m_positionZ, &m_centreX, &m_centreY, &m_centreZ, &m_radius}) {
    (*column)[index] = column->back();
  }
}

void PickRecords::popBack() {
  for (std::vector<float>* column :
       {&m_positionX, &m_positionY, &m_positionZ, &m_centreX, &m_centreY, &m_centreZ, &m_radius}) {
    column->pop_back();
  }
}

}  // namespace crv
