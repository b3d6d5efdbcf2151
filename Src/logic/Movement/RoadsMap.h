#pragma once
// logic::RoadsMap: the battle's road graph, built from the map's road objects at the start of a
// battle and handed to the path planner. The graph itself comes with the movement subsystem.
// Rules: logic thread only; owned by the combat state.
#include "zorez/Archive/Archive.h"

namespace logic {

class RoadsMap {
 public:
  static constexpr const char* kTypeName = "class logic::RoadsMap";

  // Builds the graph from the road objects of the loaded map data; logs "Roads Graph..." on the
  // loading screen's channel.
  void buildFromObjects();
  // The graph's saved members; none yet.
  void Serialize(kv::Archive&) {}

  bool IsBuilt() const { return m_built; }

 private:
  bool m_built = false;
};

}  // namespace logic
