#pragma once
// logic::SampledPoses: the poses of units along their plans at the crowding pass's sample times
// (calcPosition(0.3 * i) for i below kSamples), each worked out once while the unit's plan stays as
// it is, for the many infantry units that test their own poses against the same vehicle's. Poses
// are kept only while a pass is open (SampledPosesScope), which starts with none; the pass forgets
// a unit whenever its plan may change. Outside a pass, and for a unit riding a carrier (which
// follows the carrier's plan too), every ask works the pose out.
// Rules: logic thread only; ids beyond kMaxDense, and negative ones, are never kept (a row is about
// 250 bytes, so the rows by id stay below 17 MB whatever ids a battle hands out).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "logic/Core/Position.h"
#include "logic/Units/Unit.h"

namespace logic {

class SampledPoses {
 public:
  static constexpr int32_t kSamples = 20;
  static constexpr int32_t kMaxDense = int32_t(1) << 16;
  // The time of sample i, in seconds.
  static float TimeOf(int32_t i) { return 0.3f * static_cast<float>(i); }

  // Opens a pass with no poses kept, and closes it.
  void open() {
    ++m_generation;
    m_open = true;
  }
  void close() { m_open = false; }
  // Forgets the unit's poses.
  void forget(int32_t unitID) {
    if (unitID >= 0 && static_cast<size_t>(unitID) < m_rows.size()) m_rows[static_cast<size_t>(unitID)].known = 0;
  }
  class Track;
  // The unit's poses for this pass, until the next call (the unit stays alive and its plan as it
  // is while the track is used).
  Track track(const Unit& unit);

 private:
  struct Row {
    uint32_t generation = 0;
    uint32_t known = 0;  // bit i: poses[i] holds sample i
    Position poses[kSamples];
  };
  std::vector<Row> m_rows;  // by unit id
  uint32_t m_generation = 1;  // rows of another generation hold nothing
  bool m_open = false;
};

// One unit's poses: at(i) is unit.calcPosition(TimeOf(i)) for i in [0, kSamples).
class SampledPoses::Track {
 public:
  Position at(int32_t i) {
    if (m_row == nullptr) return m_unit.calcPosition(TimeOf(i));
    const uint32_t bit = uint32_t(1) << i;
    if ((m_row->known & bit) == 0) {
      m_row->poses[i] = m_unit.calcPosition(TimeOf(i));
      m_row->known |= bit;
    }
    return m_row->poses[i];
  }

 private:
  friend class SampledPoses;
  Track(const Unit& unit, Row* row) : m_unit(unit), m_row(row) {}
  const Unit& m_unit;
  Row* m_row;  // null: nothing kept
};

inline SampledPoses::Track SampledPoses::track(const Unit& unit) {
  const int32_t id = unit.m_unitID;
  if (!m_open || unit.m_transportID >= 0 || id < 0 || id >= kMaxDense) return {unit, nullptr};
  if (static_cast<size_t>(id) >= m_rows.size()) m_rows.resize(static_cast<size_t>(id) + 1);
  Row& row = m_rows[static_cast<size_t>(id)];
  if (row.generation != m_generation) {
    row.generation = m_generation;
    row.known = 0;
  }
  return {unit, &row};
}

// Keeps poses for one scope.
class SampledPosesScope {
 public:
  explicit SampledPosesScope(SampledPoses& poses) : m_poses(poses) { m_poses.open(); }
  ~SampledPosesScope() { m_poses.close(); }
  SampledPosesScope(const SampledPosesScope&) = delete;
  SampledPosesScope& operator=(const SampledPosesScope&) = delete;

 private:
  SampledPoses& m_poses;
};

}  // namespace logic
