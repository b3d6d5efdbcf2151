#pragma once
// rPoint and rLineSegment: a point and a segment of the map plane as value types of the data tree,
// so that described records can hold them as fields ("x", "y"; "a", "b"). Registered with the data
// manager at program start; the data tree reads and fills them through their field descriptions.
// Rules: plain values, any thread.

struct rPoint {
  float x = 0.0f;
  float y = 0.0f;
};

struct rLineSegment {
  rPoint a;
  rPoint b;
};

namespace logic {

// True once both types are registered with the data manager.
bool DataPointTypesRegistered();

}  // namespace logic
