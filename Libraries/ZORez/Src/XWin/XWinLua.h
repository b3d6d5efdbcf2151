#pragma once
// kv::XWinLua: the window that a screen file configures from Lua tables (InitValue) and that lays
// itself out inside its parent's client rectangle from an alignment, margins, padding, a position
// and a size. The base of every control and every screen.
// Rules:
// - Main thread only (as every window; construction as XWin).
// - Positions and sizes a screen did not give hold the unset marker kUnset, which the layout
//   ignores. x and y are relative to the parent's client rectangle.
// - Laid out by onGUICreate (parents first, so children see their parent's final client
//   rectangle), or on the first onDraw when it was added later; Refresh lays the subtree out again.
//   Once created, moving or resizing by code keeps the stored position and size in step.
// - Refresh skips the layout of a window of a class registered with RefreshesAs when nothing the
//   layout reads changed since its last layout changed nothing (the parent's client rectangle,
//   the window's rectangle, position, size, alignment, margins and padding, and whatever the class
//   adds): the result is the full layout's. A parent's walk passes such a leaf without calling it.
// - Whatever a screen file gives, the layout keeps positions and sizes within 2^24 GUI pixels, so
//   no rectangle arithmetic overflows.
// - Script side: the Lua type "XWinLua", a value naming one live window (as CLuaInitableObj's:
//   a value kept after its window went names nothing).
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "zorez/XWin/CLuaInitableObj.h"
#include "zorez/XWin/XWin.h"

namespace kv {

class XWinLua : public XWin, public CLuaInitableObj {
 public:
  static constexpr const char* kLuaType = "XWinLua";
  // A position or size that was not given.
  static constexpr int32_t kUnset = static_cast<int32_t>(0xC0C0C0C0u);

  // How the window is placed in its parent (the values of the key child_align).
  enum Align : int32_t {
    kAlignNone = 0,
    kAlignClient = 1,
    kAlignScreen = 2,
    kAlignCenter = 3,
    kAlignLeft = 4,
    kAlignRight = 5,
    kAlignTop = 6,
    kAlignBottom = 7,
    kAlignLeftTop = 8,
    kAlignLeftBottom = 9,
    kAlignRightTop = 10,
    kAlignRightBottom = 11,
    kAlignWholeWidth = 12,
    kAlignLeftCenter = 13,
    kAlignRightCenter = 14,
    kAlignTopCenter = 15,
    kAlignBottomCenter = 16,
  };

  // At the top-left corner of the parent's client rectangle with zero size, nothing set.
  explicit XWinLua(XWin* parent = nullptr, const kvString& name = kvString());
  ~XWinLua() override = default;

  kvString GetClassName() const override;
  void ReservedHook(int32_t value) override;
  void Offset(int32_t dx, int32_t dy) override;
  void SetSize(int32_t width, int32_t height) override;
  // The rectangle less the padding.
  XRect GetClientRect() const override;
  int32_t GetAlign() const override;
  // 4..7 padding left, right, top, bottom; 8..11 margin left, right, top, bottom.
  int32_t GetProperty(int32_t kind) const override;
  // The hint, or null when it is empty.
  const char16_t* GetHint(XPoint point) override;
  // Lays the window out, then its children, then marks it created.
  void onGUICreate() override;
  // Inline: every control's own drawing ends here.
  void onDraw() override {
    if (!m_created) onGUICreate();
    DrawChildren();
  }
  void Refresh() override;

  // Stores the hint; flag 0x40 follows whether it is empty.
  virtual void SetHint(const kvString& text);
  // Back to not created: drops the listener bindings the window owns, the active child, every
  // child without kKept, margins, padding, alignment, position and size. Tag, colour, flags and
  // hint stay.
  virtual void ResetContent();

  // One key of the window's Lua table; a key the window does not know is logged with its class
  // name. Controls handle their own keys and pass the others here.
  void InitValue(const char* key, const variant& value) override;

  // Places the window in its parent by `mode` (which becomes its alignment) and stores the
  // computed position and size; public, so that a screen can place a window again after filling
  // it. Modes that centre or align at the right or bottom need that size set. whole_width without
  // a width to scale from keeps the height.
  void ApplyLayout(int32_t mode);

  // A text of a screen file: "$KEY" is translated (the application's localisation), any other
  // text converted from the global code page.
  static kvString TranslateText(const char* text);
  // A colour number of a screen or skin file as 32-bit ARGB: numbers and texts ("0xFFE8E8E8")
  // up to 0xFFFFFFFF keep all their bits, negative ones wrap as 32-bit integers; others give 0.
  static uint32_t ColourFromValue(const variant& value);
  // The alignment a child_align value gives: the name in whose dot-padded 13-character slot of
  // "none.........client......." (all names in order) the value first occurs, so a part of a name
  // counts as the first name holding it; -1 when the text holds it nowhere.
  static int32_t AlignFromName(const char* name);

  bool IsCreated() const { return m_created; }
  // Counts as created without being laid out: for windows whose owner places and creates them.
  void MarkCreated() {
    if (!m_created) ClearLayoutStill();
    m_created = true;
    CheckOffsets();
  }
  int32_t GetX() const { return m_x; }
  int32_t GetY() const { return m_y; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  // Sets the layout's width and height (kUnset: not given), as the keys width and height do.
  void SetLayoutSize(int32_t width, int32_t height) {
    Store(m_width, width);
    Store(m_height, height);
  }
  uint32_t GetState() const { return m_state; }
  void SetState(uint32_t state) {
    if (state != m_state) NoteLookChange();
    m_state = state;
  }
  // Recolours a text: an unset colour becomes the given red, green and blue, opaque; a set one
  // keeps its alpha.
  void SetColorRGB(uint32_t colour);

  // What a parent's refresh walk may do for a child of a registered class without calling its
  // Refresh, while the child is still: an unregistered class (Own) is always called.
  enum class RefreshKind : uint8_t {
    Unknown = 0,
    // Always called:
    Own,        // a Refresh of its own: always called, its layout never skipped
    Called,     // always called (its Refresh does more), its layout skipped while still
    // Passed by, without a call, as a still leaf:
    Layout,     // the Lua window's Refresh: a still leaf is passed by
    Sprite,     // the sprite's Refresh: a still leaf's sprite is invalidated, nothing else
    Label,      // the label's Refresh: a still leaf is passed by while its font, renderer and
                // scale are those it measured with
  };
  // Registers classes (exactly these, not their subclasses) whose Refresh, MoveTo, SetSize, Offset
  // and GetClientRect are the ones the kind names.
  template <class... T>
  static bool RefreshesAs(RefreshKind kind) {
    static_assert((std::is_base_of_v<XWinLua, T> && ...));
    (AddRefreshKind(typeid(T), kind), ...);
    return true;
  }

  // Pushes a script value of the type "XWinLua" naming the window (nil for null).
  static void PushLua(lua_State* state, XWinLua* window);
  // The live window a script value of the type "XWinLua" names; null for anything else.
  static XWinLua* FromLua(lua_State* state, int index);
  // Registers the type "XWinLua" in the state.
  static void OpenLua(lua_State* state);

 protected:
  // Back to not created, so that the next draw creates (and lays out) the window again.
  void MarkNotCreated() {
    // The next draw creates it: a kept one would not.
    NoteLookChange();
    if (m_created) ClearLayoutStill();
    m_created = false;
    NoteStillUnderMove(true);
  }
  // The parent's client rectangle, the zero rectangle without a parent.
  XRect ParentClientRect() const;
  // Refreshes the children in order: a still leaf of a kind that needs no call is passed by,
  // every other child's Refresh is called. The client rectangle is read once, and again after a
  // call (a child's refresh may change its parent).
  void RefreshChildren();

  // The layout's memory. Still: the window's last refresh changed nothing of it, laid out in the
  // parent's client rectangle m_stillParent from the rectangle m_stillRect and the layout fields
  // as they are now; every change of a field clears it. A class adds its own inputs and outputs
  // by clearing it when they change (ClearLayoutStill).
  bool IsLayoutStill(const XRect& parent) const {
    return m_layoutStill && WindowStill() && m_stillParent == parent &&
           (GetParent() == nullptr || !GetParent()->m_actsOnMoves);
  }
  // Before a refresh's layout: records what it starts from, still for a registered class.
  void BeginLayoutCheck(const XRect& parent);
  // After it: still when nothing changed (the rectangle, the fields and what the class follows).
  void EndLayoutCheck() { m_layoutStill = m_layoutStill && m_rect == m_stillRect; }
  void ClearLayoutStill() { m_layoutStill = false; }
  // The layout in the window's own alignment, as Refresh lays it out.
  void ApplyOwnLayout() { ApplyLayout(m_align); }

 private:
  // The rectangle is the one it was laid out to, and a move by nothing would change nothing.
  bool WindowStill() const { return m_rect == m_stillRect && !WatchesMoves(); }
  // A layout field's store: a change clears the layout's stillness.
  void Store(int32_t& field, int32_t value) {
    if (field == value) return;
    field = value;
    m_layoutStill = false;
  }
  static void AddRefreshKind(const std::type_info& type, RefreshKind kind);
  // The window's kind, looked up once.
  RefreshKind Kind() {
    if (m_refreshKind == RefreshKind::Unknown) m_refreshKind = KindOf(typeid(*this));
    return m_refreshKind;
  }
  static RefreshKind KindOf(const std::type_info& type);
  // Tells the window tree whether a move by nothing would change the stored offsets (a created
  // window takes its offsets from the parent's client rectangle again on every move).
  void CheckOffsets() { CheckOffsets(ParentClientRect()); }
  void CheckOffsets(const XRect& parent) {
    NoteStillUnderMove(!m_created || (m_x == m_rect.left - parent.left && m_y == m_rect.top - parent.top));
  }
  // After the client rectangle's origin changed: the children's offsets from it did.
  void CheckChildrenOffsets();
  // Sets the rectangle's edges (bounded), moving the subtree with the top-left corner.
  void PlaceEdges(int64_t left, int64_t top, int64_t right, int64_t bottom);

  int16_t m_marginLeft = 0;
  int16_t m_marginTop = 0;
  int16_t m_marginRight = 0;
  int16_t m_marginBottom = 0;
  int16_t m_paddingLeft = 0;
  int16_t m_paddingTop = 0;
  int16_t m_paddingRight = 0;
  int16_t m_paddingBottom = 0;
  int32_t m_x = kUnset;
  int32_t m_y = kUnset;
  int32_t m_width = kUnset;
  int32_t m_height = kUnset;
  int32_t m_align = kAlignNone;
  bool m_layoutStill = false;
  kvString m_hint;
  XRect m_stillRect{0, 0, 0, 0};
  XRect m_stillParent{0, 0, 0, 0};
  // Last, so that they share a cache line with the first members of a control, which its draw
  // reads with them: every draw of every control reads both.
  uint32_t m_state = 0;  // the control's own state bits
  bool m_created = false;
  RefreshKind m_refreshKind = RefreshKind::Unknown;  // looked up at the first refresh
};

}  // namespace kv
