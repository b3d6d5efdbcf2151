#pragma once
// logic::PlacementChanges: the footprints one placement pass has filed at spots that differ from
// where their units stood before the pass, and whether one of them may now hold a spot chosen in
// an earlier pass.
//
// A pass with vehicles takes every unit whose final destination is to be recomputed, and a unit it
// does not queue keeps its earlier spot while that spot stays free and reachable. Of what the pass
// changes, only a footprint filed at a new spot before the unit's turn can take the spot away (the
// way to the company's centre is tested against the obstacles' pieces, which footprints are not).
// Units whose spots no such footprint reaches keep them without a search, so that a company's
// arrival costs about its own neighbourhood, not the whole battle.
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
  // A footprint filed at a new spot: its centre and the radius of the circle around it.
  void add(common::PointT<float> centre, float reach);
  // Whether a footprint added so far may reach within clearance (and 1 more) of spot.
  bool mayDisturb(common::PointT<float> spot, float clearance) const;
  bool empty() const { return m_changes.empty(); }

 private:
  struct Change {
    common::PointT<float> centre;
    float reach = 0.0f;
  };
  std::vector<Change> m_changes;
  // The box around every change's circle: most spots of a battle lie far from a pass's changes
  // and are answered by the box alone (x0 > x1: no change).
  float m_x0 = 0.0f, m_y0 = 0.0f, m_x1 = -1.0f, m_y1 = -1.0f;
};

}  // namespace logic
