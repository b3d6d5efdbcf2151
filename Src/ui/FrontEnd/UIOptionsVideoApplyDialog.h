#pragma once
// UIOptionsVideoApplyDialog: the dialog that follows a display-mode change of the options screen.
// It lets three frames pass, takes the engine's real time in its fourth, then counts 15 seconds
// down in "stCancelText" ("OPTION_GR_CANCEL_TEXT" with the seconds left, rounded up). "btnOk"
// keeps the new mode; "btnClose", "btnCancel", Escape and the end of the count restore the old
// one. Either way it posts its event "VideoApply" (keep: no payload; restore: a copy of the
// VideoRevertData) and destroys itself. Its windows come from the screen file's "InitVideoApply".
// Rules: main thread only.
#include <cstdint>

#include "engine/Renderer/DisplaySettings.h"
#include "engine/Renderer/GraphicsSettings.h"
#include "zorez/XWin/XWinLua.h"

namespace kv {
class XStaticText;
}

// The quality options and the display mode from before an applied display-mode change.
struct VideoRevertData {
  GraphicsSettings options;
  crv::DisplaySettings mode;
};

class UIOptionsVideoApplyDialog : public kv::XWinLua {
 public:
  static constexpr const char16_t* kWindowName = u"UIOptionsVideoApplyDialog";
  static constexpr const char16_t* kScript = u"Data/GUI/UIMain/FrontPages/UIFrontOptions.lua:InitVideoApply";
  static constexpr float kSeconds = 15.0f;
  static constexpr int32_t kFramesToWait = 4;
  // DirectInput's Escape.
  static constexpr int32_t kKeyEscape = 1;

  UIOptionsVideoApplyDialog(kv::XWin* parent, const VideoRevertData& revert);

  // Binds the buttons; without "stCancelText" nothing is bound.
  void onGUICreate() override;
  bool Run() override;
  // Escape restores (consumed); every other key is passed on.
  int32_t onKeyDown(int32_t key, int32_t modifiers) override;

  // The full name of the event the dialog posts.
  kv::kvString GetApplyEventName() const;
  void Keep();
  void Restore();

 private:
  // Posts the event (with the revert data when restoring) and destroys the dialog, once.
  void Finish(bool restore);

  kv::XStaticText* m_text = nullptr;
  int32_t m_framesToWait = kFramesToWait;
  float m_start = 0.0f;
  int32_t m_applyEvent = -1;
  VideoRevertData m_revert;
  bool m_finished = false;
};
