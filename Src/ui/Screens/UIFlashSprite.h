#pragma once
// UIFlashSprite: a flashing highlight over another window (the "attach" window, found among the
// parent's descendants when it is created), placed "border_size" pixels up and left of it. While
// visible its alpha sweeps between 0.3 and 1.0, by 1 per "flash_time" seconds of the engine's
// unscaled real time; its RGB is "color". Presses go on to the target; releasing the left button
// over it hides it for good (its owner may show it again).
// Rules: main thread only.
#include <cstdint>

#include "zorez/XWin/XSprite.h"

class UIFlashSprite : public kv::XSprite {
 public:
  static constexpr float kLow = 0.3f;

  explicit UIFlashSprite(kv::XWin* parent = nullptr, const kv::kvString& name = kv::kvString());

  // Without the attach window: the error "UIInit: control not found - %s" and no creation.
  void onGUICreate() override;
  bool Run() override;
  int32_t onLeftButtonDown(kv::XPoint point) override;
  int32_t onLeftButtonUp(kv::XPoint point) override;
  int32_t onMouseIn() override;
  int32_t onMouseOut() override;
  void InitValue(const char* key, const kv::variant& value) override;

  kv::XWin* GetTarget() const;
  float GetIntensity() const { return m_intensity; }
  bool IsRising() const { return m_rising; }

 private:
  kv::kvString m_attach;
  int32_t m_targetId = -1;
  float m_flashTime = 0.3f;
  int32_t m_border = 0;
  uint32_t m_colour = 0xFFFFFFFFu;
  float m_intensity = 0.0f;
  bool m_rising = true;
  float m_lastUpdate = -1.0f;  // the real time of the last update; below 0 before the first
};
