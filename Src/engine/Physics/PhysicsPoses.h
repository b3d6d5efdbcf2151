#pragma once
// Poses between the engine and the physics services: both are the images of the three unit axes
// followed by the translation, so the conversion copies them member by member.
#include "engine/Math/crvMatrix.h"
#include "platform/PhysX/PhysX.h"

namespace crv {

inline crvMat34 ToEngine(const NxMat34& pose) {
  return {{pose.axisX.x, pose.axisX.y, pose.axisX.z},
          {pose.axisY.x, pose.axisY.y, pose.axisY.z},
          {pose.axisZ.x, pose.axisZ.y, pose.axisZ.z},
          {pose.t.x, pose.t.y, pose.t.z}};
}

inline NxMat34 ToPhysics(const crvMat34& m) {
  NxMat34 pose;
  pose.axisX = {m.x.x, m.x.y, m.x.z};
  pose.axisY = {m.y.x, m.y.y, m.y.z};
  pose.axisZ = {m.z.x, m.z.y, m.z.z};
  pose.t = {m.translation.x, m.translation.y, m.translation.z};
  return pose;
}

}  // namespace crv
