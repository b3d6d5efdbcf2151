// crvMain's statistics overlay: the frame rate (flag 1) and the camera line (flag 2).
#include "engine/Core/Timer.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/Renderer.h"
#include "zorez/Text/kvString.h"

namespace {

// Packed as alpha, red, green, blue, so 0xFFFFFF00 is opaque yellow.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kCameraGreen = 0xFF99FF99u;

}  // namespace

void crvMain::drawStatistics() {
  if (checkDebugFlag(crv::EngineFlag::kFrameRate)) {
    // Each call counts as one frame, so the rate is right only if this runs once per frame.
    ++m_statisticsFrames;
    const float now = crv::getEngineTimer()->getRealTotalTime();
    const float elapsed = now - m_statisticsTime;
    if (elapsed > 1.0f) {
      // Divides by the time really passed, not by one second: 90 frames in 1.5 seconds give 60.
      // Until the next update the old rate stays on screen.
      m_statisticsRate = static_cast<float>(m_statisticsFrames) / elapsed;
      m_statisticsFrames = 0;
      m_statisticsTime = now;
    }
    // Rates below 1 count as 1, which avoids a division by zero and caps the display at 1000 ms.
    const float milliseconds = 1000.0f / (m_statisticsRate > 1.0f ? m_statisticsRate : 1.0f);
    const kv::kvString text = kv::kvString::Format(u"%3.1f (%3.1f ms)", static_cast<double>(m_statisticsRate),
                                                   static_cast<double>(milliseconds));
    // Drawn first and one pixel up and left, so the yellow text lies on top with a dark edge.
    drawText(0, text.c_str(), 4, 20, kBlack);
    drawText(0, text.c_str(), 5, 21, kYellow);
  }
  if (checkDebugFlag(crv::EngineFlag::kDebug)) {
    crvMat34 camera;
    if (getCameraTransformation(&camera) == nullptr) return;
    const crvVec3 at = camera.translation;
    const float ground = getPointMapHeight(at.x, at.z);
    const kv::kvString text =
        kv::kvString::Format(u"Camera: X-> %.1f;Y-> %.1f;Z-> %.1f; Height from Land-> %.1f", static_cast<double>(at.x),
                             static_cast<double>(at.y), static_cast<double>(at.z), static_cast<double>(at.y - ground));
    drawText(0, text.c_str(), 160, 5, kCameraGreen);
  }
}
