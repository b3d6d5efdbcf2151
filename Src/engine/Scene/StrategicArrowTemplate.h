#pragma once
// The strategic arrow's mesh template: a flat, slightly raised arrow in a straight path space
// (a lateral offset across the path and a distance along it from 0 at the start to L at the tip),
// with a rim (colour 0) around a white inner area and low side walls. Built once per arrow from
// its dimensions and path length; the arrow bends it onto the path and the terrain when it redraws.
// Rules: plain values; float maths only.
#include <cstdint>
#include <vector>

namespace crv {

struct StrategicArrowTemplateVertex {
  float lateral = 0.0f;         // across the path; the arrow is symmetric about 0
  float height = 0.0f;          // above the ground: 2.0 on top, 0.5 at the foot of a wall
  float distance = 0.0f;        // along the path from its start
  uint32_t colour = 0;          // 0 on the rim and the walls, 0xFFFFFFFF in the inner area
  float normalLateral = 0.0f;
  float normalY = 0.0f;         // 1 on top, 0 on the walls
  float normalDistance = 0.0f;
};

struct StrategicArrowTemplateTriangle {
  uint16_t a = 0;
  uint16_t b = 0;
  uint16_t c = 0;
};

struct StrategicArrowTemplate {
  std::vector<StrategicArrowTemplateVertex> vertices;
  std::vector<StrategicArrowTemplateTriangle> triangles;
  int32_t headVertexCount = 0;  // H: the head and the first tail cross-section (at the neck)
};

// The counts the template takes for its dimensions (nT, nB, nW, S); the totals are
// 35 + (nT + 1) S vertices and 23 + nT (4 nB + 2 nW + 4) triangles.
struct StrategicArrowTemplateCounts {
  int32_t tailSteps = 0;      // nT
  int32_t rimSteps = 0;       // nB
  int32_t innerSteps = 0;     // nW: -1 or 0 when the tail is no wider than its rims
  int32_t sectionVertices = 0;  // S
  int32_t vertices = 0;
  int32_t triangles = 0;
  bool limited = false;       // the counts were cut to stay within the overlay mesh limit
};
StrategicArrowTemplateCounts StrategicArrowTemplateCountsFor(float tipWidth, float tipDepth, float tailStartWidth,
                                                             float length);

// Appends the template for tip width W, tip depth Dt, tail widths Ws (start) and We (neck) and path
// length L to `out` (empty lists expected). A template that would pass the overlay mesh limit
// (engine/Scene/TerrainOverlayMesh.h) takes fewer, longer tail steps and logs one record.
void BuildStrategicArrowTemplate(float tipWidth, float tipDepth, float tailStartWidth, float tailEndWidth, float length,
                                 StrategicArrowTemplate& out);

}  // namespace crv
