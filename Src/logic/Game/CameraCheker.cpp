/*
 * Compares the camera matrix of the current frame with a stored snapshot and counts down one move
 * whenever the difference passes the limit of the chosen mode. Setting capture makes the next Run
 * take a fresh snapshot before it compares. The last counted move posts the ready event and
 * destroys the window.
 */
#include "logic/Game/CameraCheker.h"

#include <atomic>
#include <cmath>

#include "engine/Math/FloatMath.h"
#include "zorez/Events/kvEventManager.h"

namespace {

std::atomic<CameraCheker::CameraSource> g_cameraSource{nullptr};

CameraMatrix CurrentCamera() {
  CameraCheker::CameraSource source = g_cameraSource.load();
  return source ? source() : CameraMatrix();
}

// The angle in degrees between the two matrices' rotation columns.
float TurnDegrees(const CameraMatrix& p, const CameraMatrix& n, int column) {
  const float d = p.m[0][column] * n.m[0][column] + p.m[1][column] * n.m[1][column] + p.m[2][column] * n.m[2][column];
  float a = 0.0f;
  // Rounding can push the dot product of two unit columns slightly past 1 or -1, where the arc
  // cosine is undefined, so both ends are answered directly.
  if (d >= 1.0f) {
    a = 0.0f;
  } else if (d <= -1.0f) {
    a = 3.14159265f;
  } else {
    a = logic::FloatAcos(d);
  }
  return a * 57.295776f;
}

}  // namespace

void CameraCheker::SetCameraSource(CameraSource source) { g_cameraSource.store(source); }

CameraCheker::CameraCheker() { m_readyEvent = RegisterEvent(u"CameraChekerReady"); }

bool CameraCheker::Run() {
  if (capture) {
    capture = false;
    m_snapshot = CurrentCamera();
  }
  const CameraMatrix n = CurrentCamera();
  const CameraMatrix& p = m_snapshot;
  bool moved = false;
  switch (mode) {
    case 0: {
      const float dx = p.x - n.x;
      const float dz = p.z - n.z;
      moved = std::sqrt(dx * dx + dz * dz) > distance;
      break;
    }
    case 1: moved = TurnDegrees(p, n, 2) > angle; break;
    case 2: moved = std::fabs(p.y - n.y) > distance; break;
    case 3: moved = TurnDegrees(p, n, 1) > angle; break;
    default: break;
  }
  if (!moved) return true;
  // The reference moves on only with a counted move, so slow drift adds up: with distance 5, steps
  // of 2 per frame count on the third frame (6 > 5).
  m_snapshot = n;
  if (--remaining > 0) return true;
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) events->PostEvent(m_readyEvent, GetEventerId(), nullptr, 0);
  Destroy();
  return true;
}
