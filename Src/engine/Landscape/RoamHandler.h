#pragma once
// ROAM::ROAM_handler: the engine message handler of the ROAM landscape. It takes back finished
// builds (message 3001: joins the worker, deletes the holder), keeps the newest debug text lines
// (message 3002) and draws them every frame (message 8).
// Rules: main thread (messages reach it through the registry's flush). One handler, installed
// at engine start (installRoamHandler).
#include <cstdint>
#include <list>
#include <string>

#include "engine/Core/EngineMessages.h"

namespace ROAM {

class ROAM_handler : public crv::tSimplyMessageHandler {
 public:
  static constexpr int32_t kMaxLines = 30;
  static constexpr int32_t kLineCapacity = 63;  // characters a line keeps
  static constexpr uint32_t kLineColour = 0x8FFFFFFF;

  int32_t handleMessage(int32_t kind, crv::EngineMessage* message) override;

  // The lines, oldest first.
  const std::list<std::u16string>& lines() const { return m_lines; }
  // Appends a copy of the text (cut to kLineCapacity) as the newest line.
  void appendLine(const char16_t* text);
  // Draws the first 29 lines with text (font 0 at x 10, y 50 + 15 k), then keeps the 30 newest.
  void drawLines();

 private:
  std::list<std::u16string> m_lines;
};

// The one handler, registered with the message registry (a new one each engine start, as the
// registry may have been emptied in between); null before the first install.
ROAM_handler* installRoamHandler();
ROAM_handler* roamHandler();
// Deletes the handler (it leaves the chain).
void removeRoamHandler();

// Shows a debug line: posts it as message 3002 for the handler.
void showDebugLine(const char16_t* text);

}  // namespace ROAM
