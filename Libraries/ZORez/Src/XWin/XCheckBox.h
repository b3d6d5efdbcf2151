#pragma once
// Four small controls drawn from sprite descriptions: kv::XCheckBox toggles on a press and
// release on it and posts "<full name>.OnChange"; kv::XRadioButton shows one choice of a radio
// group with its caption in a child label (the group takes its clicks); kv::XGauge shows a value
// between a minimum and a maximum as a bar or a draggable thumb and posts "OnChange" when the
// value changes; kv::XSplitter is a handle that resizes its parent when dragged.
// Rules: main thread only. Muted (0x1000) controls post nothing. A gauge whose minimum equals its
// maximum draws its thumb at the left and an empty bar, and a drag sets the minimum. The gauge
// steps with the left and right arrow keys (the keyboard's scan codes, as the root passes them).
#include <cstdint>

#include "zorez/XWin/XWinLua.h"
#include "zorez/XWin/kvSpriteDesc.h"

namespace kv {

class XLabel;

class XCheckBox : public XWinLua {
 public:
  static constexpr uint32_t kOver = 0x40000;
  static constexpr uint32_t kPressed = 0x100000;

  explicit XCheckBox(XWin* parent = nullptr, const kvString& name = kvString());
  ~XCheckBox() override = default;

  kvString GetClassName() const override;
  int32_t GetEventId(const kvString& eventName) const override;
  void onGUICreate() override;
  void onSize() override;
  void onDraw() override;
  int32_t onLeftButtonDown(XPoint point) override;
  int32_t onLeftButtonUp(XPoint point) override;
  int32_t onMouseIn() override;
  int32_t onMouseOut() override;
  void InitValue(const char* key, const variant& value) override;

  bool IsChecked() const { return m_checked; }
  // Nothing when unchanged; else stores it and, unless silent or muted, posts the change.
  void SetChecked(bool checked, bool silent = false);

  kvSpriteDesc& Back() { return m_back; }
  kvSpriteDesc& Over() { return m_over; }
  kvSpriteDesc& Pressed() { return m_pressed; }
  kvSpriteDesc& Check() { return m_check; }

 private:
  void PostChange();
  // onDraw's general way: the back and the faces the state shows, then the children. A call of
  // its own, so that the common way keeps no registers; cold, so that its tests fall through.
  [[gnu::noinline, gnu::cold]] void DrawFaces();

  // The back first: every draw reads what it needs of it beside the window's state.
  kvSpriteDesc m_back;
  int32_t m_changeEvent = -1;
  bool m_checked = false;
  kvSpriteDesc m_over;
  kvSpriteDesc m_pressed;
  kvSpriteDesc m_check;
};

class XRadioButton : public XWinLua {
 public:
  explicit XRadioButton(XWin* parent = nullptr, const kvString& name = kvString());
  ~XRadioButton() override = default;

  kvString GetClassName() const override;
  void onGUICreate() override;
  void onSize() override;
  void onDraw() override;
  void InitValue(const char* key, const variant& value) override;

  bool IsChecked() const { return m_checked; }
  // Stores it; no event (the group's owner reads the group's selection).
  void SetChecked(bool checked) { m_checked = checked; }
  void SetText(const kvString& text);
  kvString GetText() const;
  XLabel* GetLabel() const { return m_label; }

 private:
  bool m_checked = false;
  XLabel* m_label;  // a child: the tree owns it
  kvSpriteDesc m_back;
  kvSpriteDesc m_check;
  int32_t m_textTop = kUnset;
  int32_t m_textLeft = kUnset;
  kvString m_font;
  uint32_t m_textColour = static_cast<uint32_t>(kUnset);
};

class XGauge : public XWinLua {
 public:
  // Scan codes of the arrow keys.
  static constexpr int32_t kKeyLeft = 0xCB;
  static constexpr int32_t kKeyRight = 0xCD;

  explicit XGauge(XWin* parent = nullptr, const kvString& name = kvString());
  ~XGauge() override = default;

  kvString GetClassName() const override;
  int32_t GetEventId(const kvString& eventName) const override;
  void onGUICreate() override;
  void onSize() override;
  void onDraw() override;
  int32_t onLeftButtonDown(XPoint point) override;
  int32_t onLeftButtonUp(XPoint point) override;
  int32_t onMouseMove(XPoint point, XPoint delta) override;
  int32_t onKeyDown(int32_t key, int32_t modifiers) override;
  void InitValue(const char* key, const variant& value) override;

  // The smaller becomes the minimum.
  void SetRange(int32_t a, int32_t b);
  // Clamped to the range; a change posts "OnChange" when notify is set and the gauge not muted.
  void SetValue(int32_t value, bool notify);
  int32_t GetValue() const { return m_value; }
  int32_t GetMin() const { return m_min; }
  int32_t GetMax() const { return m_max; }
  bool IsSlider() const { return m_slider; }
  bool IsDragging() const { return m_dragging; }
  kvSpriteDesc& Back() { return m_back; }
  kvSpriteDesc& Gauge() { return m_gauge; }

 private:
  int32_t m_changeEvent = -1;
  kvSpriteDesc m_back;
  kvSpriteDesc m_gauge;
  int32_t m_min = 0;
  int32_t m_value = 0;
  int32_t m_max = 100;
  bool m_slider = false;
  bool m_dragging = false;
};

class XSplitter : public XWinLua {
 public:
  static constexpr uint32_t kOver = 0x40000;
  // The smallest width and height a drag leaves the parent.
  static constexpr int32_t kMinimalParentSize = 50;

  explicit XSplitter(XWin* parent = nullptr, const kvString& name = kvString());
  ~XSplitter() override = default;

  kvString GetClassName() const override;
  void onGUICreate() override;
  void onSize() override;
  void onDraw() override;
  int32_t onLeftButtonDown(XPoint point) override;
  int32_t onLeftButtonUp(XPoint point) override;
  int32_t onMouseMove(XPoint point, XPoint delta) override;
  int32_t onMouseIn() override;
  int32_t onMouseOut() override;
  void InitValue(const char* key, const variant& value) override;

  bool IsDragging() const { return m_dragging; }

 private:
  XPoint m_start;
  XRect m_parentStart{0, 0, 0, 0};
  kvSpriteDesc m_normal;
  kvSpriteDesc m_over;
  bool m_dragging = false;
};

}  // namespace kv
