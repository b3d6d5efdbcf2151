/*
 * Computes a placed tree's world matrix, its bounds and the progress of its fall.
 */
#include "engine/Vegetation/TreeInstance.h"

#include <cmath>

#include "engine/Vegetation/CSpeedTreeWrapper.h"

void TreeInstance::UpdateWorld() {
  const float c = std::cos(rotation) * scale, s = std::sin(rotation) * scale;
  const float m[16] = {c, 0, -s, 0, 0, scale, 0, 0, s, 0, c, 0, position[0], position[1], position[2], 1};
  std::copy(m, m + 16, world);
}

void TreeInstance::Box(float box[6], bool placed) const {
  for (int i = 0; i < 6; ++i) {
    // Rotation is not applied. Without a base tree the box collapses to a point, at the position
    // when placed.
    box[i] = (baseTree != nullptr ? baseTree->BoundingBox()[static_cast<size_t>(i)] : 0.0f) * scale;
    if (placed) box[i] += position[i % 3];
  }
}

bool TreeInstance::UpdateFall(float now) {
  if (fallEvaluator == nullptr) return false;
  float r[9];
  if (!fallEvaluator->Evaluate(now, r, brightness)) {
    fallEvaluator.reset();
    return true;
  }
  for (int i = 0; i < 3; ++i) {
    // Only the 3×3 part is written; elements 12 to 14 keep the translation UpdateWorld stored.
    for (int j = 0; j < 3; ++j) world[i * 4 + j] = r[i * 3 + j] * scale;
  }
  return false;
}
