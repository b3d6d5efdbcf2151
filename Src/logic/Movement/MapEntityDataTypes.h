#pragma once
// The data-tree record types of map entity classes in typed data files: "rLineSegmentData" (one
// border segment) and "MapEntityNodeData" (options bits, hit points and border). The class
// registry itself reads the preferences as plain attributes and children.
// Rules: registered once on the main thread before the services start.
#include <cstdint>
#include <list>

namespace logic {

struct rLineSegmentData {
  float x1 = 0.0f;
  float y1 = 0.0f;
  float x2 = 0.0f;
  float y2 = 0.0f;
};

struct MapEntityNodeData {
  uint32_t options = 0;
  int32_t hp = 0;
  std::list<rLineSegmentData> border;
};

// Registers both types with the data manager ("@x1", "@y1", "@x2", "@y2"; "@options", "@hp" and
// the "border" container of "rLineSegmentData"). True when both are registered.
bool RegisterMapEntityDataTypes();

}  // namespace logic
