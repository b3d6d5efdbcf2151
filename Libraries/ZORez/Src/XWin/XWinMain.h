#pragma once
// kv::XWinMain: the root of the window tree. It listens to the input layer's four events
// ("Input.OnMouseMove", "Input.OnMouseButtonChange", "Input.OnKeyChange", "Input.OnKeyChar") on
// its queue, keeps the keyboard and mouse state, converts points to GUI coordinates, finds the
// window each event goes to and passes unhandled events up the parent chain; an event a window
// consumes is marked handled, so listeners bound before the root (the camera, the key bindings)
// never see it. It tracks the window under the mouse (hover, cursor) and shows the mouse hint.
// Rules: main thread only. One root at a time: a root is the root (GetRoot) from its construction
// to its destruction, and a later one replaces an earlier one. The application derives its main
// window from it and destroys it (Destroy) when the interface shuts down.
#include <cstdint>

#include "zorez/XWin/XWin.h"

namespace kv {

class XSkinManager;

// Payload of "Input.OnMouseMove" and "Input.OnMouseButtonChange".
struct XMouseEvent {
  // 0 x, 1 y, 2 wheel (with the move event); 3 left, 4 right, 5 middle button (the button event).
  int32_t kind = 0;
  int32_t x = 0;  // screen pixels; GUI coordinates once the root converted them
  int32_t y = 0;
  int32_t wheel = 0;        // accumulated wheel position
  uint8_t buttons[8] = {};  // non-zero = down: left, right, middle, fourth, ...
  int32_t change = 0;       // the axis movement, or the button's new state
};
static_assert(sizeof(XMouseEvent) == 28);

// Payload of "Input.OnKeyChange".
struct XKeyEvent {
  int32_t key;            // DirectInput key code
  int32_t down;           // low byte non-zero: the key went down
  const uint8_t* states;  // the 256 key bytes after the change
};
static_assert(sizeof(XKeyEvent) == 8 + sizeof(void*));

class XWinMain : public XWin {
 public:
  // Modifier bits (GetModifiers) and the keys they stand for.
  static constexpr int32_t kLeftCtrl = 0x1;     // 0x1D
  static constexpr int32_t kRightCtrl = 0x2;    // 0x9D
  static constexpr int32_t kRightAlt = 0x4;     // 0xB8
  static constexpr int32_t kLeftAlt = 0x8;      // 0x38
  static constexpr int32_t kRightShift = 0x10;  // 0x36
  static constexpr int32_t kLeftShift = 0x20;   // 0x2A

  // The window "XWinMain" without parent; becomes the root; binds its four input listeners on
  // the queue (none without an event manager).
  explicit XWinMain(int32_t queue);
  // Stops being the root and drops its listeners; the effect renderer and the skin go with it.
  ~XWinMain() override;

  int32_t GetEventQueue() const override { return m_queue; }
  bool Run() override;
  void onDraw() override;

  // The operations the root adds, in order.
  // Makes the effect renderer and the skin manager, which loads the default skin (each once); true.
  virtual bool CreateRenderers();
  // False above 255, else bit 7 of the key's state byte.
  virtual bool IsKeyDown(int32_t key) const;
  virtual int32_t GetModifiers() const;
  virtual void RootHook();
  // Shows the cursor; the root itself shows none and answers -1.
  virtual int32_t SetCursor(int32_t cursorId);
  // The capture window, else the end of the active chain; null when the root is not active.
  virtual XWin* GetFocusWindow();

  // The last mouse event, in GUI coordinates.
  XPoint GetMousePos() const { return XPoint{m_mouse.x, m_mouse.y}; }
  const XMouseEvent& GetMouseState() const { return m_mouse; }
  bool IsMouseButtonDown(int32_t index) const;
  const uint8_t* GetKeyStates() const { return m_keys; }
  // {0, 0, width, height} of the back buffer in pixels.
  XRect GetScreenRect() const;
  // The capture window or the window under the point; tells the old and new hover windows.
  XWin* GetHoverWindow(XPoint point);
  // HitTest of the point, answered again without a walk while nothing it depends on changed.
  XWin* HitTestKept(XPoint point);
  // Finds the hint for the last mouse point and the window that shows it (hidden from the tree's
  // own drawing); null when there is none. A window that starts showing the hint gets a fade-in
  // effect over 0.2 s.
  XWin* ShowHintAt();
  // Places and draws the hint window after the tree, with its effect.
  void DrawHint();
  // The window that shows the hint, -1 when none; when the hint is due (-1: none pending).
  int32_t GetHintWindowId() const { return m_hintWindowId; }
  float GetHintShowTime() const { return m_hintShowTime; }

  // The effect renderer the windows draw through; null until it exists.
  kvGUIRenderer* GetEffectRenderer() const { return m_renderer; }
  // The skin the controls take their defaults from; null until CreateRenderers made it.
  XSkinManager* GetSkinManager() const { return m_skin; }

  // The root, null when there is none.
  static XWinMain* GetRoot();

 private:
  void OnMouseMove();
  void OnMouseButtonChange();
  void OnKeyChange();
  void OnKeyChar();
  // The payload of the event being dispatched when it has `size` bytes, else null.
  const void* CurrentPayload(uint32_t size) const;
  void Consume() const;
  void StoreMouse(const void* payload);
  void UpdateHint(XPoint point);
  void HideHint();

  uint8_t m_keys[256] = {};
  XMouseEvent m_mouse;
  int32_t m_queue;
  kvGUIRenderer* m_renderer = nullptr;  // owned
  XSkinManager* m_skin = nullptr;       // owned
  int32_t m_lastWheel = 0;
  float m_hintShowTime = -1.0f;
  XPoint m_hintPoint;
  int32_t m_hintWindowId = -1;
  float m_doubleClickSeconds = -1.0f;  // read once
  // The last hit test's answer, kept while the point and the hit epoch stay and no window of the
  // tree tests hits by rules of its own.
  XWin* m_hit = nullptr;
  XPoint m_hitPoint;
  uint64_t m_hitEpoch = 0;
  bool m_hitKept = false;
  // The look epoch at the last drawing, and for how many drawings in a row it had moved.
  static constexpr int32_t kLookChurnLimit = 3;
  uint64_t m_lookEpoch = 0;
  int32_t m_lookChurn = 0;
};

}  // namespace kv
