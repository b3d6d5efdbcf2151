#pragma once
// What the tests of the mission script's control commands share: a zone polygon from its corner
// points, as the script's zone table gives them, and a command's trip through the bytes a client
// sends (the simple archive) or a saved game holds (the binary archive).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Core/PointT.h"
#include "logic/Lockstep/ControlCommands.h"
#include "logic/Orders/ControlBase.h"
#include "logic/Orders/Figure.h"

namespace script_test {

using Bytes = std::vector<uint8_t>;
using Point = common::PointT<float>;

// The polygon of the corners in order, closed back to the first.
inline std::unique_ptr<logic::Polygon> Zone(const std::vector<Point>& corners) {
  std::vector<logic::FigureSegment> edges;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Point a = corners[i];
    const Point b = corners[(i + 1) % corners.size()];
    edges.push_back({a.x, a.y, b.x, b.y});
  }
  return std::make_unique<logic::Polygon>(edges, 0.0f);
}

// The command as the bytes of one owned object of the archive kind.
inline Bytes Encode(std::unique_ptr<logic::cmd::control::ControlBase> command,
                    int32_t kind = logic::cmd::protocol::kControlSimpleArchive) {
  Bytes block;
  EXPECT_TRUE(logic::cmd::protocol::EncodeControl(command, kind, block));
  return block;
}

inline std::unique_ptr<logic::cmd::control::ControlBase> Decode(
    const Bytes& block, int32_t kind = logic::cmd::protocol::kControlSimpleArchive) {
  return logic::cmd::protocol::DecodeControl(block, kind, "script_test::Decode");
}

}  // namespace script_test
