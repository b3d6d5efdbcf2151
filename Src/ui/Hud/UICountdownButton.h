#pragma once
// UICountdownButton: an order button that shows a reload countdown. While time remains it takes
// no clicks and draws its disabled face, with a bar over the face that shrinks from right to left
// as the time runs out; the time runs down with the engine's scaled frame time, so it stops while
// the battle is paused. The order panel also blocks the button's hot key while it counts.
// Lua keys: "sprite_progress" (the bar's picture; the normal face when none is given),
// "progress_margin" (all four margins between the button's edges and the bar) and
// "progress_margin_left", "..._right", "..._top", "..._bottom".
// Rules: main thread only. The bar is drawn by an unnamed child window the button makes at its
// construction and owns; it survives the reset of the button's Lua children.
#include <cstdint>

#include "zorez/XWin/XButton.h"
#include "zorez/XWin/kvSpriteDesc.h"

class UICountdownButton : public kv::XTextButton {
 public:
  explicit UICountdownButton(kv::XWin* parent = nullptr, const kv::kvString& name = kv::kvString());
  ~UICountdownButton() override = default;

  kv::kvString GetClassName() const override;
  void onGUICreate() override;
  // Runs the countdown down by the frame time, then draws the button (disabled while counting).
  void onDraw() override;
  void InitValue(const char* key, const kv::variant& value) override;

  // remaining := the smaller of the two (0 when that is negative); total := total (0 when
  // negative).
  void SetCountdown(float remaining, float total);
  bool IsCountingDown() const { return m_remaining > 0.0f; }
  float GetRemaining() const { return m_remaining; }
  float GetTotal() const { return m_total; }

  kv::kvSpriteDesc& ProgressSprite() { return m_progress; }
  // The bar's rectangle now: the button less the margins, cut to the share of the time left;
  // empty while not counting.
  kv::XRect GetProgressRect() const;

 private:
  friend class UICountdownProgress;
  // Draws the bar (called by the child window).
  void DrawProgress();

  float m_remaining = 0.0f;
  float m_total = 1.0f;
  kv::kvSpriteDesc m_progress;
  int32_t m_marginLeft = 0;
  int32_t m_marginRight = 0;
  int32_t m_marginTop = 0;
  int32_t m_marginBottom = 0;
};
