#pragma once
// CameraCheker: an invisible window that watches the camera every frame for a camera step of the
// tutorial. From the matrix it captured when armed it counts moves (a pan, a change of height or
// a turn beyond the step's distance or angle), each measured from where the previous one ended;
// after the step's count it posts "CameraChekerReady" and destroys itself.
// Rules: main thread only (the tutorial's step makes, arms and attaches it there). The camera
// matrix comes from one source the program installs (the engine's camera; tests install theirs).
#include <cstdint>

#include "zorez/XWin/XWin.h"

// A camera transformation: a 3x3 rotation stored row by row, then the position x, y, z.
struct CameraMatrix {
  float m[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

class CameraCheker : public kv::XWin {
 public:
  // Where the camera matrix comes from; null gives the identity at the origin.
  using CameraSource = CameraMatrix (*)();
  static void SetCameraSource(CameraSource source);

  // Registers the event "<own name>.CameraChekerReady".
  CameraCheker();

  // Captures when armed, then counts a move when the camera moved beyond the limit; the last
  // move posts the ready event and destroys the window. True.
  bool Run() override;

  int32_t GetReadyEventId() const { return m_readyEvent; }

  bool capture = false;
  int32_t remaining = 0;
  float distance = -1.0f;
  float angle = -1.0f;  // degrees
  int32_t mode = 0;

 private:
  int32_t m_readyEvent = -1;
  CameraMatrix m_snapshot;
};
