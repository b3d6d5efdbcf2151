#pragma once
// kv::XScrollBar: the scroll bar, vertical or horizontal: a track with a button at each end
// ("btnUp", "btnDown") and a slider ("btnSlider") between them. It holds a value between a
// minimum and a maximum; the buttons step it by 1, a click on the track by the page (decided by
// where the button is released), and dragging the slider sets it proportionally in whole numbers.
// Every change of the value posts "<name>.OnChange" (no payload), and every SetRange posts once,
// never while muted (0x1000).
// Rules: main thread only. A bar whose slider would be shorter than a pixel, or whose track would
// leave it no room to move, disables itself (neither it nor its buttons take the mouse) and hides
// its slider. Its size and defaults come from the skin's "scrollbar_" values.
#include <cstdint>

#include "zorez/XWin/XWinLua.h"
#include "zorez/XWin/kvSpriteDesc.h"

namespace kv {

class XSprite;
class XTextButton;

class XScrollBar : public XWinLua {
 public:
  // The control's state bit: a press landed on the track, not on the slider.
  static constexpr uint32_t kTrackPressed = 0x1;

  XScrollBar(XWin* parent, const kvString& name, bool horizontal);
  ~XScrollBar() override = default;

  // The change event's id for "OnChange", -1 for any other name.
  int32_t GetEventId(const kvString& eventName) const override;
  // The base's, then the slider is placed for the range (its layout centres it).
  void onGUICreate() override;
  void Refresh() override;
  void onSize() override;
  void onDraw() override;
  int32_t onLeftButtonDown(XPoint point) override;
  int32_t onLeftButtonUp(XPoint point) override;
  int32_t onMouseMove(XPoint point, XPoint delta) override;
  void InitValue(const char* key, const variant& value) override;
  // The buttons and the slider stay, and so does the bar's hold on the buttons' clicks.
  void ResetContent() override;
  // Listener of both buttons' clicks: the up button steps back by 1, the down button on.
  virtual void OnButtonClick();

  // The range from the smaller to the larger number; the page is the fraction (limited to 0..1)
  // of the maximum. Places the slider, enables or disables the bar and posts once.
  void SetRange(float a, float b, float fraction);
  // The value limited to the range (not a number gives the minimum); moves the slider and posts
  // when it changed.
  void SetValue(float value);

  float GetValue() const { return m_value; }
  float GetMinimum() const { return m_minimum; }
  float GetMaximum() const { return m_maximum; }
  float GetPage() const { return m_page; }
  float GetRange() const { return m_range; }
  int32_t GetDepth() const { return m_depth; }
  int32_t GetTrackLength() const { return m_trackLength; }
  bool IsHorizontal() const { return m_horizontal; }
  bool IsDragging() const { return m_dragging; }
  XTextButton* GetUpButton() const { return m_up; }
  XTextButton* GetDownButton() const { return m_down; }
  XSprite* GetSlider() const { return m_slider; }
  kvSpriteDesc& GetTrackSprite() { return m_track; }

 private:
  void ListenToButtons();
  // The slider's length, the track and the enabled state for the bar's size and fraction.
  void SizeSlider();
  // The slider at the value.
  void PlaceSlider();
  int32_t BarLength() const;

  int32_t m_changeEvent = -1;
  XTextButton* m_up = nullptr;
  XTextButton* m_down = nullptr;
  XSprite* m_slider = nullptr;
  bool m_dragging = false;
  kvSpriteDesc m_track;
  bool m_horizontal;
  float m_minimum = 0.0f;
  float m_value = 0.0f;
  float m_page = 10.0f;
  float m_maximum = 100.0f;
  float m_fraction = 0.0f;
  int32_t m_depth = 0;
  int32_t m_dragOffset = 0;
  int32_t m_trackLength = 0;
  float m_range = 0.0f;
};

}  // namespace kv
