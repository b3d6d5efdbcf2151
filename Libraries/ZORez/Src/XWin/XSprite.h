#pragma once
// The picture windows: kv::XSprite shows one sprite description over its rectangle (the base of
// most visual windows); kv::XAnimatedSprite steps through the frames of a sprite sheet and may
// spin; kv::XMultiSprite holds numbered pictures and shows one (never its children);
// kv::XCaption is a title bar that drags its parent, which fades to 30 % while dragged;
// kv::XPanel is a background that may swallow mouse and keyboard input and moves the focus
// through its tab stops with Tab and Shift+Tab.
// Rules: main thread only. An animated sprite without a frame size (no frame_width or
// frame_height given) draws the whole sprite and does not step; SetFrame counts at least one
// frame per row.
#include <cstdint>
#include <map>
#include <memory>

#include "zorez/XWin/XWinLua.h"
#include "zorez/XWin/kvSpriteDesc.h"

namespace kv {

class XSprite : public XWinLua {
 public:
  explicit XSprite(XWin* parent = nullptr, const kvString& name = kvString());
  ~XSprite() override = default;

  kvString GetClassName() const override;
  void onGUICreate() override;
  void onSize() override;
  void onDraw() override;
  // Passed to the parent's same operation (handled without a parent).
  int32_t onMouseIn() override;
  int32_t onMouseOut() override;
  void Refresh() override;
  void InitValue(const char* key, const variant& value) override;

  // Clears the picture and reads the sprite string.
  void SetSprite(const kvString& text) { m_sprite.Set(text); }
  kvSpriteDesc& GetSprite() { return m_sprite; }
  float GetAngle() const { return m_angle; }

 protected:
  // onDraw's general way: the picture (composing it when needed), then the children. A call of
  // its own, so that the common way keeps no registers; cold, so that its tests fall through (a
  // container draws here, but a screen has few of them against its pictures).
  [[gnu::noinline, gnu::cold]] void DrawPicture();

  kvSpriteDesc m_sprite;
  float m_angle = 0.0f;  // radians
};

class XAnimatedSprite : public XSprite {
 public:
  static constexpr int32_t kMaxFrameSize = 2000;

  explicit XAnimatedSprite(XWin* parent = nullptr, const kvString& name = kvString());
  ~XAnimatedSprite() override = default;

  kvString GetClassName() const override;
  void onDraw() override;
  void InitValue(const char* key, const variant& value) override;

  // Row n / p, column n mod p, p the frames per row (at least 1).
  void SetFrame(int32_t n);
  // Each clamped to 1..2000; frame 0 keeps its left and top.
  void SetFrameSize(int32_t width, int32_t height);
  void SetFrameTime(float seconds) { m_frameTime = seconds; }

  int32_t GetColumn() const { return m_column; }
  int32_t GetRow() const { return m_row; }
  const kvGUIRect& GetFirstFrame() const { return m_firstFrame; }
  float GetRotationSpeed() const { return m_rotationSpeed; }

 private:
  float m_rotationSpeed = 0.0f;  // radians per second
  float m_lastRotationTime = 0.0f;
  float m_frameTime = 0.25f;
  float m_lastFrameTime = 0.0f;
  kvGUIRect m_firstFrame{0, 0, 0, 0};
  int32_t m_column = 0;
  int32_t m_row = 0;
};

class XMultiSprite : public XSprite {
 public:
  explicit XMultiSprite(XWin* parent = nullptr, const kvString& name = kvString());
  ~XMultiSprite() override = default;

  kvString GetClassName() const override;
  // The current picture only; the children are not drawn.
  void onDraw() override;
  void onSize() override;
  void Refresh() override;
  void InitValue(const char* key, const variant& value) override;

  // 0 shows the own sprite; another state shows its picture when there is one, else nothing
  // changes.
  void SetState(int32_t state);
  int32_t GetCurrentState() const { return m_state; }
  // The picture of the state (0: the own sprite); null when there is none.
  kvSpriteDesc* GetStateSprite(int32_t state);

 private:
  std::map<int32_t, std::unique_ptr<kvSpriteDesc>> m_states;
  int32_t m_state = 0;
  kvSpriteDesc* m_current = &m_sprite;
};

class XCaption : public XSprite {
 public:
  explicit XCaption(XWin* parent = nullptr, const kvString& name = kvString());
  ~XCaption() override = default;

  kvString GetClassName() const override;
  int32_t onLeftButtonDown(XPoint point) override;
  int32_t onMouseMove(XPoint point, XPoint delta) override;
  int32_t onLeftButtonUp(XPoint point) override;

  bool IsDragging() const { return m_dragging; }

 private:
  bool m_dragging = false;
  XPoint m_grab;  // the mouse from the parent's top-left corner
};

class XPanel : public XSprite {
 public:
  // Input grab bits.
  static constexpr int32_t kGrabMouse = 2;
  static constexpr int32_t kGrabKeyboard = 4;

  explicit XPanel(XWin* parent = nullptr, const kvString& name = kvString());
  ~XPanel() override = default;

  kvString GetClassName() const override;
  int32_t onLeftButtonDown(XPoint point) override;
  int32_t onLeftButtonUp(XPoint point) override;
  int32_t onRightButtonDown(XPoint point) override;
  int32_t onRightButtonUp(XPoint point) override;
  int32_t onMiddleButtonDown(XPoint point) override;
  int32_t onMiddleButtonUp(XPoint point) override;
  int32_t onMouseMove(XPoint point, XPoint delta) override;
  int32_t onMouseWheel(XPoint delta) override;
  int32_t onKeyDown(int32_t key, int32_t modifiers) override;
  int32_t onKeyUp(int32_t key, int32_t modifiers) override;
  void InitValue(const char* key, const variant& value) override;

  bool CatchesTabs() const { return m_catchTabs; }
  int32_t GetGrabMask() const { return m_grab; }

 private:
  int32_t Mouse() const { return (m_grab & kGrabMouse) != 0 ? 0 : 1; }

  bool m_catchTabs = false;
  int32_t m_grab = 0;
};

}  // namespace kv
