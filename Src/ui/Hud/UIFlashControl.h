#pragma once
// UIFlashControl ("flashBorder"): an animated frame around another control of the mission HUD,
// to draw the player's eye to it. It is a child of the control it frames and covers it exactly;
// the mouse-over and the hint go on to that control, only the click is its own. A cycle emits
// "border_count" border images one per "border_emit_time" seconds, each growing from the start
// rectangle to the outer rectangle ("reverse": shrinking onto the start rectangle) in
// "border_life_time" seconds, then a steady frame blinks for "border_flash_time" seconds, and the
// cycle restarts; "flash" mode only blinks. A click posts the owner HUD's "PressFlashBotton" event
// with the click text and marks the frame done (its HUD then removes it).
// The animation runs only in DrawFlash, which the owner HUD calls after drawing itself; the
// window's own draw is the plain one. Times are the wall clock, so the frame runs on while the
// battle is paused.
// Rules: main thread only.
#include <cstdint>
#include <vector>

#include "zorez/XWin/XWinLua.h"
#include "zorez/XWin/kvSpriteDesc.h"

namespace app {
class HumanHud;
}

class UIFlashControl : public kv::XWinLua {
 public:
  static constexpr const char16_t* kName = u"flashBorder";
  enum Mode : int32_t { kNormal = 0, kReverse = 1, kFlash = 2 };
  // The blinking steady frame's alpha stays within these.
  static constexpr float kFlashLow = 0.3f;
  static constexpr float kFlashHigh = 1.0f;
  // The largest alpha of a moving border.
  static constexpr float kBorderAlpha = 221.0f;

  struct Border {
    float phase = -1.0f;  // -1: not emitted yet; 0..1 the fraction of its life
    bool active = true;
  };
  // One sprite drawn by the last DrawFlash: its rectangle and ARGB colour (diagnostics, tests).
  struct Drawn {
    kv::XRect rect;
    uint32_t colour;
  };

  // parent: the control to frame; owner: the HUD whose click event the frame posts (may be null).
  UIFlashControl(kv::XWin* parent, app::HumanHud* owner, const kv::kvString& name = kv::kvString(kName));
  kv::kvString GetClassName() const override;

  void SetClickText(const kv::kvString& text) { m_clickText = text; }
  const kv::kvString& GetClickText() const { return m_clickText; }

  // Places itself over the parent and sets the borders up, then lays out as any window.
  void onGUICreate() override;
  void InitValue(const char* key, const kv::variant& value) override;
  // One frame of the animation (see the header's comment).
  void DrawFlash();

  // With a click text: posts the owner's flash-button event with it; marks the frame done.
  int32_t onLeftButtonUp(kv::XPoint point) override;
  int32_t onMouseIn() override;
  int32_t onMouseOut() override;
  const char16_t* GetHint(kv::XPoint point) override;
  // "PressFlashBotton": the owner's flash-button event; -1 for any other name.
  int32_t GetEventId(const kv::kvString& eventName) const override;

  bool IsDone() const { return m_done; }
  void SetDone() { m_done = true; }

  int32_t GetMode() const { return m_mode; }
  const std::vector<Border>& GetBorders() const { return m_borders; }
  int32_t GetFinishedBorders() const { return m_finished; }
  float GetFlashAlpha() const { return m_flashAlpha; }
  float GetFlashEnd() const { return m_flashEnd; }
  float GetLastUpdate() const { return m_lastUpdate; }
  const kv::XRect& GetStartRect() const { return m_startRect; }
  const kv::XRect& GetOuterRect() const { return m_outerRect; }
  const std::vector<Drawn>& GetLastDrawn() const { return m_drawn; }

 private:
  void EmitBorders(float now);
  void DrawSteadyFrame(float now);
  void Restart();
  bool AllFinished() const { return m_finished >= static_cast<int32_t>(m_borders.size()); }
  void DrawSprite(const kv::XRect& rect, uint32_t alpha);
  kv::XRect Outer() const;

  std::vector<Border> m_borders;
  float m_lastUpdate = 0.0f;
  float m_lastEmit = 0.0f;
  float m_flashAlpha = 1.0f;
  bool m_flashRising = false;
  float m_flashEnd = 0.0f;
  int32_t m_finished = 0;
  int32_t m_mode = kFlash;
  kv::XRect m_startRect{0, 0, 0, 0};
  bool m_done = false;
  app::HumanHud* m_owner;
  kv::kvSpriteDesc m_sprite;
  int32_t m_count = 0;
  int32_t m_size = 0;
  kv::XRect m_outerRect{0, 0, 0, 0};
  float m_life = 1.0f;
  float m_emitInterval = 1.0f;
  float m_flashPeriod = 1.0f;
  float m_flashTime = 5.0f;
  uint32_t m_colour = 0xFFFFFF;
  kv::kvString m_clickText;
  std::vector<Drawn> m_drawn;
};
