#pragma once
// TreeInstance: one placed tree of a forest renderer. The levels of detail, fades and the camera
// distance are the cull engine's; the world matrix follows position, rotation and scale.
// Rules: main thread. Owned by its renderer's instance list.
#include <cstdint>
#include <memory>

#include "engine/Vegetation/FallEvalutor.h"

class CSpeedTreeWrapper;

struct TreeInstance {
  CSpeedTreeWrapper* baseTree = nullptr;
  float position[3] = {0, 0, 0};
  float rotation = 0.0f;  // about the up axis, radians
  float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float scale = 1.0f;
  float windMatrixOffset = 0.0f;  // a whole number
  int8_t branchLod = -1;
  float branchFade = 0.0f;
  int8_t frondLod = -1;
  float frondFade = 0.0f;
  int8_t leafLods[2] = {-1, -1};
  float leafFades[2] = {0.0f, 0.0f};
  int32_t id = 0;
  float distance = 0.0f;
  std::unique_ptr<FallEvalutor> fallEvaluator;
  float brightness = 1.0f;

  // Rebuilds the world matrix (rows for row vectors) from position, rotation and scale.
  void UpdateWorld();
  // A falling tree's world matrix and brightness at game time `now` (the rotation scaled as
  // UpdateWorld scales it; translation unchanged). Once the fall has run its course the evaluator
  // is dropped and the matrix stays as last set; true then. Nothing without an evaluator.
  bool UpdateFall(float now);
  // The tree's box scaled and, when `placed`, moved to the position: minimum then maximum.
  void Box(float box[6], bool placed) const;
};
