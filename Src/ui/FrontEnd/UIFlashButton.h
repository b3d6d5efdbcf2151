#pragma once
// UIFlashButton: a pulsing highlight laid over a button (its parent): a sprite whose alpha swings
// between 0.3 and 1 while it is visible, which hands the mouse on to the button under it and hides
// itself when that button is clicked, until something shows it again. The campaign screen makes
// it for its screen file as the control type "UIFlashButton".
// Rules: main thread only. The pulse is counted on the engine's unscaled total time; the time of
// the last step starts at 0 and stands still while the button is hidden, so the first visible
// frame lands on an end of the swing at once.
#include <cstdint>

#include "zorez/XWin/XSprite.h"

class UIFlashButton : public kv::XSprite {
 public:
  static constexpr float kLowest = 0.3f;
  static constexpr float kHighest = 1.0f;

  UIFlashButton(kv::XWin* parent, const kv::kvString& name);

  kv::kvString GetClassName() const override;
  // Takes the parent as the attached window.
  void onGUICreate() override;
  // While visible: one step of the pulse at the current time; then the children.
  bool Run() override;
  // To the attached window; handled.
  int32_t onLeftButtonDown(kv::XPoint point) override;
  // Hides the flash, then to the attached window; handled.
  int32_t onLeftButtonUp(kv::XPoint point) override;
  // To the attached window, then the parent's answer.
  int32_t onMouseIn() override;
  int32_t onMouseOut() override;
  // "flash_time" (seconds, above 0), "color", "border_size", "attach"; the rest to the sprite.
  void InitValue(const char* key, const kv::variant& value) override;

  // One step of the pulse at `now` (seconds): the value moves by the time since the last step over
  // the flash time, turning at 1 and at 0.3, and the colour's alpha follows it.
  void Step(float now);

  float GetValue() const { return m_value; }
  bool IsRising() const { return m_rising; }
  float GetFlashTime() const { return m_flashTime; }
  uint32_t GetFlashColour() const { return m_colour; }
  kv::XWin* GetAttached() const;

 private:
  int32_t m_attachedId = -1;  // the parent, by id: never a window gone before the flash
  float m_flashTime = 0.3f;
  uint32_t m_colour = 0xFFFFFFFFu;
  int32_t m_borderSize = 0;
  kv::kvString m_attach;
  float m_value = 0.0f;
  bool m_rising = true;
  float m_lastStep = 0.0f;
};
