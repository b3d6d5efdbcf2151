#pragma once
// logic::PlacementChanges: the footprints one placement pass has filed at spots that differ from
// where their units stood before the pass, and whether one of them may now hold, or cut off from
// its company's centre, a spot chosen in an earlier pass.
//
// A pass with vehicles takes every unit whose final destination is to be recomputed, and a unit it
// does not queue keeps its earlier spot while that spot stays free and reachable. Only a footprint
// filed at a new spot before the unit's turn can take that away: one that reaches the spot with
// the unit's clearance, or a vehicle's (infantry footprints do not block the way) that lies across
// the way to the company's centre. Units whose spots no such footprint reaches keep them without a
// search, so that a company's arrival costs about its own neighbourhood, not the whole battle.
//
// The answers are conservative (a footprint counts by the circle around it) and depend only on
// the spots and their order of filing, the same on every client.
// Rules: logic thread only; emptied at the start of each pass.
#include <vector>

#include "logic/Core/PointT.h"

namespace logic {

class PlacementChanges {
 public:
  void clear();
  // A footprint filed at a new spot: its centre, the radius of the circle around it, and whether
  // it blocks the way to a company's centre (a vehicle's).
  void add(common::PointT<float> centre, float reach, bool blocksWay);
  // Whether a footprint added so far may reach within clearance of spot, or (one that blocks the
  // way) within clearance of the segment from spot to centre.
  bool mayDisturb(common::PointT<float> spot, float clearance, common::PointT<float> centre) const;
  bool empty() const { return m_changes.empty(); }

 private:
  struct Change {
    common::PointT<float> centre;
    float reach = 0.0f;
    bool blocksWay = false;
  };
  // The box around every change's circle, and that of the changes that block the way: most spots
  // of a battle lie far from a pass's changes and are answered by the boxes alone.
  struct Box {
    float x0 = 0.0f, y0 = 0.0f, x1 = -1.0f, y1 = -1.0f;
    void grow(common::PointT<float> c, float r);
    bool empty() const { return x0 > x1; }
  };
  std::vector<Change> m_changes;
  Box m_all;
  Box m_blocking;
};

}  // namespace logic
