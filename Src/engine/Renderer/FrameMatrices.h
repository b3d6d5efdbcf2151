#pragma once
// The user data the device back ends hand with engine events 7, 8, 9 and 20: the view and
// projection of the pass, and pointers to them.
// Rules: a plain value of the main thread.
namespace crv {

struct FrameMatrices {
  const float* pView = nullptr;
  const float* pProjection = nullptr;
  float view[16] = {};
  float projection[16] = {};
};

}  // namespace crv
