#pragma once
// A small hand-made battlefield for the path planner: graph nodes at given points with given
// edges, rectangular obstacles with map properties filed in a grid of 5-unit cells, and layers
// made from them: a cell inside an obstacle that blocks the layer drains to no node and has
// clearance -1; any other cell drains to the node nearest in steps round the obstacles, its
// direction codes leading there, with a clearance of its distance in steps to the nearest blocked
// cell (at most 20).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "logic/Combat/LayerGraph.h"
#include "logic/Combat/Map.h"
#include "logic/Combat/MapFileReader.h"
#include "logic/Movement/Grid.h"
#include "logic/Movement/PathPlanner.h"
#include "tests/logic/Combat/MapFileBytes.h"
#include "tests/logic/Movement/LayerBytes.h"

namespace movement_test {

struct PlannerObstacle {
  float x0, y0, x1, y1;  // the rectangle
  uint32_t properties;   // map properties: 1 << layer blocks the layer
};

struct PlannerMapSpec {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<common::PointT<float>> nodes;
  std::vector<std::pair<uint32_t, uint32_t>> edges;  // undirected: stored at both ends, weight = length
  std::vector<PlannerObstacle> obstacles;
};

class PlannerMap {
 public:
  explicit PlannerMap(const PlannerMapSpec& spec) : m_spec(spec) {
    map.m_width = spec.width;
    map.m_height = spec.height;
    for (int32_t layer = 0; layer < 3; ++layer) FillPlannerLayer(layer);
    combat_test::MapFileBytes bytes;
    for (int32_t layer = 0; layer < 3; ++layer) {
      bytes.U32(uint32_t(spec.nodes.size()));
      for (const common::PointT<float>& p : spec.nodes) bytes.F32(p.x).F32(p.y);
      for (uint32_t n = 0; n < spec.nodes.size(); ++n) {
        std::vector<std::pair<uint32_t, float>> out;
        for (auto [a, b] : spec.edges) {
          const float length = logic::FloatLength(spec.nodes[a].x - spec.nodes[b].x, spec.nodes[a].y - spec.nodes[b].y);
          if (a == n) out.emplace_back(b, length);
          if (b == n) out.emplace_back(a, length);
        }
        bytes.U32(uint32_t(out.size()));
        for (auto [to, w] : out) bytes.U32(to).F32(w);
      }
    }
    MapFileReader reader(bytes.bytes);
    EXPECT_TRUE(graphs.Read(reader));
    grid->init(int32_t(spec.width), int32_t(spec.height), 5);
    std::vector<ObstacleSegment> segments;
    for (const PlannerObstacle& o : spec.obstacles) {
      segments.push_back({o.x0, o.y0, o.x1, o.y0, o.properties});
      segments.push_back({o.x1, o.y0, o.x1, o.y1, o.properties});
      segments.push_back({o.x1, o.y1, o.x0, o.y1, o.properties});
      segments.push_back({o.x0, o.y1, o.x0, o.y0, o.properties});
    }
    grid->addObstacleSegments(segments);
  }

  PathPlanner Planner(logic::RoadsMap* roads = nullptr) const { return PathPlanner(&map, &graphs, grid.get(), roads); }
  logic::PathCostContext Context(float width, int32_t layer) const { return {&map, grid.get(), width, layer}; }

  Map map;
  LayerGraphSet graphs;
  std::unique_ptr<logic::Grid> grid = std::make_unique<logic::Grid>();

 private:
  bool Blocked(int32_t layer, uint32_t x, uint32_t y) const {
    const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
    for (const PlannerObstacle& o : m_spec.obstacles)
      if ((o.properties & (1u << layer)) && cx >= o.x0 && cx <= o.x1 && cy >= o.y0 && cy <= o.y1) return true;
    return false;
  }
  // Breadth-first from every node's cell at once over the open cells, eight neighbours in
  // direction-code order: a cell drains to the node that reached it first and steps toward the
  // cell it was reached from; the clearance is the same flood from the blocked cells.
  void FillPlannerLayer(int32_t layer) {
    const int32_t w = int32_t(m_spec.width), h = int32_t(m_spec.height);
    const auto at = [h](int32_t x, int32_t y) { return size_t(x) * size_t(h) + size_t(y); };
    std::vector<char> blocked(size_t(w) * size_t(h));
    for (int32_t x = 0; x < w; ++x)
      for (int32_t y = 0; y < h; ++y) blocked[at(x, y)] = Blocked(layer, uint32_t(x), uint32_t(y));
    std::vector<LayerCell> cells(blocked.size(), LayerCell{-1, -1, -1});
    std::vector<int> distance(blocked.size(), -1);
    std::vector<std::pair<int32_t, int32_t>> queue;
    const auto flood = [&](const std::function<void(int32_t, int32_t, int32_t, int32_t, int8_t)>& reach) {
      for (size_t head = 0; head < queue.size(); ++head) {
        const auto [x, y] = queue[head];
        for (int8_t code = 0; code < 8; ++code) {
          const int32_t nx = x + MapLayer::kDirectionSteps[code][0], ny = y + MapLayer::kDirectionSteps[code][1];
          if (nx < 0 || ny < 0 || nx >= w || ny >= h || distance[at(nx, ny)] >= 0) continue;
          distance[at(nx, ny)] = distance[at(x, y)] + 1;
          reach(x, y, nx, ny, code);
          queue.emplace_back(nx, ny);
        }
      }
    };
    for (size_t n = 0; n < m_spec.nodes.size(); ++n) {
      const int32_t x = int32_t(m_spec.nodes[n].x), y = int32_t(m_spec.nodes[n].y);
      if (blocked[at(x, y)] || distance[at(x, y)] >= 0) continue;
      distance[at(x, y)] = 0;
      cells[at(x, y)].basin = int16_t(n);
      queue.emplace_back(x, y);
    }
    for (size_t i = 0; i < blocked.size(); ++i)
      if (blocked[i]) distance[i] = 0;  // never entered
    flood([&](int32_t x, int32_t y, int32_t nx, int32_t ny, int8_t code) {
      cells[at(nx, ny)].basin = cells[at(x, y)].basin;
      cells[at(nx, ny)].direction = int8_t((code + 2) % 4 + (code < 4 ? 0 : 4));  // the opposite step
    });
    std::fill(distance.begin(), distance.end(), -1);
    queue.clear();
    for (int32_t x = 0; x < w; ++x)
      for (int32_t y = 0; y < h; ++y)
        if (blocked[at(x, y)]) distance[at(x, y)] = 0, queue.emplace_back(x, y);
    flood([](int32_t, int32_t, int32_t, int32_t, int8_t) {});
    for (size_t i = 0; i < cells.size(); ++i)
      if (!blocked[i]) cells[i].clearance = int16_t(distance[i] < 0 || distance[i] > 20 ? 20 : distance[i]);
    FillLayer(map.m_layers[size_t(layer)], m_spec.width, m_spec.height,
              [&](uint32_t x, uint32_t y) { return cells[at(int32_t(x), int32_t(y))]; });
  }

  PlannerMapSpec m_spec;
};

}  // namespace movement_test
