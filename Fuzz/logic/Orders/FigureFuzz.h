#pragma once
// A figure as saved grids and mission commands carry it, for the fuzz target and the seed maker:
// one owned figure in a binary or simple archive, loaded and then asked every question.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Orders/Figure.h"
#include "fuzz/Support/ArchiveKind.h"
#include "zorez/Archive/ArchiveItems.h"

namespace fuzz {

// The archive root: one owned figure.
struct FigureRoot {
  static constexpr const char* kTypeName = "struct fuzz::FigureRoot";
  std::unique_ptr<logic::Figure> figure;
  void Serialize(kv::Archive& ar) { ar.Member("figure", figure); }
};

// Loads the bytes; a figure that loaded is asked every question against a circle, a polygon and
// itself, whether the load held or not.
inline void LoadAndQueryFigure(uint8_t kind, const uint8_t* data, size_t size) {
  FigureRoot root;
  LoadRootOfKind(kind, data, size, root);
  if (!root.figure) return;
  logic::Figure& figure = *root.figure;
  std::vector<common::PointT<float>> points;
  std::vector<logic::FigureSegment> square = {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}};
  logic::Polygon polygon(square, 1.0f);
  logic::Circle circle(5.0f, 5.0f, 4.0f);
  for (const float x : {0.0f, 5.0f, 50.0f}) {
    figure.isInside(x, 5.0f);
    figure.isInsideConvex(x, 5.0f);
    figure.distance(x, 5.0f);
    figure.getExitPoints(x, 5.0f, points);
    figure.getExitPointsToward(x, 5.0f, points, -x, 20.0f);
  }
  logic::Figure::intersectWith(figure, circle, points);
  logic::Figure::intersectWith(figure, polygon, points);
  logic::Figure::intersectWith(polygon, figure, points);
  logic::Figure::intersectWith(figure, figure, points);
  if (auto* loaded = dynamic_cast<logic::Polygon*>(&figure)) loaded->getEdges(square);
  figure.setRadius(2.0f);
  figure.isInside(5.0f, 5.0f);
}

}  // namespace fuzz
