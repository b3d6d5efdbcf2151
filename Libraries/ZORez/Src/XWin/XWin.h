#pragma once
// kv::XWin: the base of every window of the interface: a rectangle in GUI coordinates (absolute,
// not relative to the parent; moving a window moves its subtree), a name, flag bits, an optional
// timed effect, a parent and an ordered list of children (first drawn first, last hit first).
// All windows of a running program form one tree under the root window kv::XWinMain.
// Rules:
// - One thread only (XWinLimits.h: the main thread in the programs; checked in debug and
//   sanitizer builds where windows are made, linked, unlinked and destroyed). The id lookup
//   (FindById) is locked and may be asked from any thread; what another thread needs of a window
//   it asks the main thread for.
// - Ownership: a window owns its children. Destroy detaches a window and destroys its subtree;
//   Close destroys the children and deletes the window. Deleting a window directly detaches it
//   from its parent and leaves its children alive and parentless.
// - Input handlers return 0 when they consumed the event and non-zero to pass it to the parent.
// - Ids come from one counter starting at 1 and are never reused.
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <typeinfo>
#include <vector>

#include "zorez/Events/kvEventer.h"
#include "zorez/Text/kvString.h"
#include "zorez/XWin/kvGUIRenderer.h"
#include "zorez/XWin/kvLook.h"

namespace kv {

class kvEffect;
class kvEffectStackMark;
class kvEffectualRenderer;
class kvGUIDrawList;
struct XLook;
struct XLookEntry;

// A point in GUI coordinates.
struct XPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const XPoint&, const XPoint&) = default;
};

// A rectangle in GUI coordinates: left, top, right, bottom (right and bottom exclusive).
using XRect = kvGUIRect;

// The root's drawing as the windows' kept draws see it (kv::XWin::DrawAsChild): whether windows
// keep their draws in it, and what every kept list was made under.
struct XLookFrame {
  bool retaining = false;
  kvEffectualRenderer* renderer = nullptr;
  const kvGUIRenderer* engine = nullptr;
  float scale = 0.0f;
  XRect screen;
  XLook* recording = nullptr;  // the list the draws go to now, null when none
};

class alignas(64) XWin : public virtual kvEventer {
 public:
  enum Flag : uint32_t {
    kVisible = 0x1,
    kTabStop = 0x2,
    kActive = 0x4,           // on the active chain; set and cleared by SetActive only
    kTransparent = 0x8,      // HitTest never returns the window itself
    kHasEffect = 0x10,
    kKept = 0x20,            // survives the reset of a Lua window
    kHasHint = 0x40,
    kTopmost = 0x80,         // stays after all non-topmost siblings
    kStopsKeys = 0x100,      // key and character events go no further up
    kStopsMouse = 0x200,     // mouse events go no further up
    kDisabled = 0x400,       // skipped by hit testing, cannot take focus
    kChildrenChanged = 0x800,
    kMuted = 0x1000,         // controls post no change or click events
    kRaised = 0x2000,        // stays after all siblings that are neither raised nor topmost
  };

  // Takes the next id; an empty name becomes "XWin" and four digits of the id. With a parent the
  // window is added to it and the rectangle is taken relative to the parent's client rectangle.
  // Registers the window as an eventer under its full name (GetFullName at this moment).
  explicit XWin(XWin* parent = nullptr, const kvString& name = kvString(), const XRect* rect = nullptr);
  // Deletes the effect, detaches the window from its parent and its children from it (they live
  // on, parentless), forgets it as capture and hover window and releases the eventer id.
  ~XWin() override;
  XWin(const XWin&) = delete;
  XWin& operator=(const XWin&) = delete;

  // The 45 operations of every window, in order.
  virtual kvString GetClassName() const;
  virtual int32_t GetCursorId() const;
  virtual void AddChild(XWin* child);
  virtual void Close();
  virtual bool Destroy();
  virtual XWin* FindChildById(int32_t id, bool directOnly = false);
  virtual XWin* FindChildByName(const kvString& name, bool directOnly);
  virtual XWin* HitTest(XPoint point);
  virtual void ReservedHook(int32_t value);
  // Pushes the window's own effect; a window without one is drawn without asking (DrawLive).
  virtual void ApplyEffect(kvEffectStackMark& mark);
  virtual bool ContainsPoint(XPoint point) const;
  virtual void Offset(int32_t dx, int32_t dy);
  virtual void MoveTo(int32_t x, int32_t y);
  virtual void SetPosition(int32_t x, int32_t y);
  virtual void SetSize(int32_t width, int32_t height);
  virtual XRect GetClientRect() const;
  virtual XRect GetBoundingRect(const XRect* start) const;
  virtual int32_t GetAlign() const;
  virtual int32_t GetProperty(int32_t kind) const;
  virtual void SetActive(bool on);
  virtual void SetActiveChild(XWin* child);
  virtual const char16_t* GetHint(XPoint point);
  virtual int32_t ShowHint(const char16_t* text, XPoint point);
  virtual void onGUICreate();
  virtual bool Run();
  virtual void onSize();
  virtual void onDraw();
  virtual void onDrawFocus();
  virtual int32_t onLeftButtonDown(XPoint point);
  virtual int32_t onLeftButtonUp(XPoint point);
  virtual int32_t onRightButtonDown(XPoint point);
  virtual int32_t onRightButtonUp(XPoint point);
  virtual int32_t onMiddleButtonDown(XPoint point);
  virtual int32_t onMiddleButtonUp(XPoint point);
  virtual int32_t onMouseMove(XPoint point, XPoint delta);
  virtual int32_t onMouseWheel(XPoint delta);
  virtual int32_t onMouseIn();
  virtual int32_t onMouseOut();
  virtual int32_t OffsetBy(int32_t ignored, XPoint delta);
  virtual int32_t onChar(char16_t character);
  virtual int32_t onKeyDown(int32_t key, int32_t modifiers);
  virtual int32_t onKeyUp(int32_t key, int32_t modifiers);
  virtual int32_t onActivate();
  virtual int32_t onDeactivate();
  virtual void Refresh();

  // Draws the window as its parent's drawing does: within its timed effect when it has one.
  // Within the root's drawing, a window of a class registered by DrawsAsRecorded keeps what it
  // draws: a window with children keeps its subtree's draws in a list of its own (a child with
  // children, or one that draws live, is an entry there that draws itself), and replays them
  // while nothing it draws has changed; a window with no children is kept in its parent's list.
  // Once its children kept theirs, it replays one run with theirs inlined while none of them
  // changed. A window whose draw reads the clock (an effect running) draws live, and so does
  // every window of a class not registered.
  // Inline: every window of every frame passes here, most of them live outside any recording.
  void DrawAsChild() {
    const LookFrame& frame = s_lookFrame;
    if (!frame.retaining ||
        (m_lookKind == LookKind::Live && frame.recording == nullptr && kvLook::GetOwner() == nullptr)) {
      DrawAsLiveChild();
      return;
    }
    DrawKept();
  }
  // What the window draws changed: its own kept draws and those its parent keeps of it are drawn
  // again. Every change of what a registered class draws tells it here (the setters of the
  // window and its controls, the parts through kvLook). A window without children that shows
  // time is an entry of its parent's list, which holds none of its draws: a button fading in and
  // out as the mouse crosses it leaves its row's list as it is.
  void NoteLookChange() {
    m_lookChanged = true;
    if (m_parent != nullptr && !m_lookLive) m_parent->m_lookChanged = true;
  }
  // The same for a change of which windows are where and shown (a child linked or unlinked, a
  // window shown or hidden): every ancestor draws again, as a container may arrange by what it
  // counts of its whole subtree.
  void NoteShapeLookChange() {
    for (XWin* window = this; window != nullptr; window = window->m_parent) window->m_lookChanged = true;
  }
  // Whether the window's subtree was replayed from its kept draws the last time it was drawn
  // (tests).
  bool WasReplayed() const { return m_lookReplayed; }

  int32_t GetId() const { return m_id; }
  const kvString& GetWindowName() const { return m_name; }
  // Renames the window; its eventer keeps the name it was registered under.
  void SetWindowName(const kvString& name) { m_name = name; }
  // The name the window's events are registered under (its full name at construction).
  kvString GetEventerName() const;
  // The parent's full name, a dot and the name; without a parent the id as "%04d." and the name
  // ("0001.XWinMain"). Made on demand in one pass over the ancestors: its cost is its length.
  kvString GetFullName() const;
  // The windows between the window and the root, itself counted (a window without a parent: 1),
  // counting up to `limit` at most.
  int32_t GetDepth(int32_t limit) const;
  XWin* GetParent() const { return m_parent; }
  // The child on the active chain, or the one to put there. A child linked to a window without one
  // leaves the choice (FindFocusableChild) to the first time it is asked: a choice at every link
  // would walk every child and its subtree per child linked.
  XWin* GetActiveChild() const {
    if (m_pickActiveChild) {
      m_pickActiveChild = false;
      if (m_activeChild == nullptr) m_activeChild = FindFocusableChild();
    }
    return m_activeChild;
  }
  const std::list<XWin*>& GetChildren() const { return m_children; }

  uint32_t GetFlags() const { return m_flags; }
  bool HasFlag(uint32_t flag) const { return (m_flags & flag) != 0; }
  void SetFlags(uint32_t flags) {
    NoteFlags(flags);
    m_flags = flags;
  }
  void ModifyFlags(uint32_t set, uint32_t clear) {
    const uint32_t flags = set | (m_flags & ~clear);
    NoteFlags(flags);
    m_flags = flags;
  }
  // Grows whenever any window of any tree is shown or hidden, or a child is linked or unlinked:
  // what depends only on which windows are where and visible (a container's count of arranged
  // children) stays valid while it stays the same.
  static uint64_t GetShapeEpoch() { return s_shapeEpoch.load(std::memory_order_relaxed); }
  // Grows whenever anything a hit test of a registered class sees may have changed: a shape
  // change, a window moved or resized, shown, hidden, enabled, disabled or made transparent or
  // not, a button's region changed. Code that writes m_rect directly notes it here.
  static uint64_t GetHitEpoch() { return s_hitEpoch.load(std::memory_order_relaxed); }
  static void NoteHitChange() { s_hitEpoch.fetch_add(1, std::memory_order_relaxed); }
  // Whether a window in the subtree (itself included) tests hits by rules of its own (or is not
  // yet known not to): only a subtree without one answers the same point the same way while the
  // hit epoch stays.
  bool HasOwnHitTests() const { return m_hitTesters != 0; }
  // flags := set | (flags & ~clear) on the window and every descendant.
  void ModifyFlagsRecursive(uint32_t set, uint32_t clear);
  const XRect& GetRect() const { return m_rect; }
  int32_t GetTag() const { return m_tag; }
  void SetTag(int32_t tag) { m_tag = tag; }
  uint32_t GetColour() const { return m_colour; }
  void SetColour(uint32_t colour) {
    if (colour != m_colour) NoteLookChange();
    m_colour = colour;
  }
  kvEffect* GetEffect() const { return m_effect; }
  // The root's GUI renderer (null until the root has one). Asked by every draw: the root keeps
  // it in a static as it changes, so that asking is one load.
  kvGUIRenderer* GetRenderer() const { return s_rootRenderer.load(std::memory_order_relaxed); }

  // Links the child at the end or, with atEnd false, at the front; sets its parent and, without an
  // active child, picks one. The end has three runs, each after the one before: ordinary children,
  // raised ones (a screen that covers its ordinary siblings while it is shown, as a menu over a
  // battle's windows), topmost ones (message boxes, hints, drop lists); a child goes last in its run.
  void InsertChild(XWin* child, bool atEnd);
  // Unlinks the child (null does nothing); see the window tree's focus rules.
  void RemoveChild(XWin* child);
  // Destroys the children, last first.
  void DestroyChildren();
  // Takes the effect over (deleting the one before); flag 0x10 follows whether it is null.
  void SetEffect(kvEffect* effect);
  void SetCursorId(int32_t id);
  void SetCursorIdRecursive(int32_t id);
  // Whether a move by nothing may change anything in the window's subtree: a window there acts
  // on every move (a combo box closes its list, a scroll item tests its visibility), or a Lua
  // window there would take its offsets again and find them changed.
  bool WatchesMoves() const { return m_moveWatchers != 0; }
  bool IsVisibleChain() const;
  // Visible, enabled, and a tab stop or with a descendant that can take focus.
  bool CanTakeFocus() const;
  XWin* FindFocusableChild() const;
  // Makes the window the end of the active chain (or the parent's best child when it cannot
  // take focus).
  void SetFocus();

  // Mouse capture: the capture window gets all mouse and key input. Both return the previous one.
  static XWin* CaptureMouse(XWin* window);
  static XWin* ReleaseMouse();
  static XWin* GetCaptureWindow();
  // The window under the mouse as the root last saw it.
  static XWin* GetHoverWindowPointer();
  static void SetHoverWindowPointer(XWin* window);
  // Tab stops of the window's subtree: a tab-stop child is taken and not descended into.
  static void CollectTabStops(XWin* window, std::vector<XWin*>& stops);
  // Focus the stop after (before) the focused one in the subtree, wrapping; nothing with fewer
  // than two stops or with the focus outside them.
  static void FocusNextTabStop(XWin* window);
  static void FocusPrevTabStop(XWin* window);

  // Registers classes whose Run is the window's own (XWin::Run, the children's Run and nothing
  // else): a subtree of windows of exactly these classes has no per-frame work, and the frame's
  // walk passes it by. A class not registered (a screen's own class, say) is always run.
  template <class... T>
  static bool RunsAsWindow() {
    (AddPlainRun(typeid(T)), ...);
    return true;
  }
  // Registers classes whose drawing depends on nothing but what tells NoteLookChange or kvLook
  // when it changes (the window's flags, rectangle, colour, effect and children, the class's own
  // state through its setters, its sprites, fonts and effects), whose time-dependent draws go
  // through kvEffect::Apply, and whose children are drawn by the window's own walk: their windows
  // keep their draws within the root's drawing. Every other class draws live.
  template <class... T>
  static bool DrawsAsRecorded() {
    (AddRecordedDraw(typeid(T)), ...);
    return true;
  }
  // Registers classes whose hit test is the window's own (XWin::HitTest and ContainsPoint, or
  // one that reads nothing but what the hit epoch follows).
  template <class... T>
  static bool HitsAsWindow() {
    (AddPlainHit(typeid(T)), ...);
    return true;
  }

  // The live window with the id, null when none. Any thread.
  static XWin* FindById(int32_t id);
  // Grows whenever any window is deleted: a window known alive stays alive while it stays the
  // same, so that code holding windows across calls that might delete some need not look every
  // one up again (FindById takes a lock).
  static uint64_t GetDeaths() { return s_deaths.load(std::memory_order_relaxed); }
  // The live window that sent the event being dispatched on the queue (its eventer's object);
  // null when nothing is dispatched there or the sender is no live window. Main thread.
  static XWin* GetEventSender(int32_t queue);
  // The id the next window made will get (when no other thread makes one first).
  static int32_t PeekNextId();

 protected:
  XRect m_rect;

  // XWin::onDraw without its call when it has nothing to draw (no focus mark, no children): the
  // leaves of the tree are most of it.
  void DrawChildren() {
    if (!DrawsOnlyItself()) XWin::onDraw();
  }
  // Whether XWin::onDraw would draw nothing: no children and no focus mark. A control whose own
  // draw is then one call makes it its last (a jump, with nothing kept across it).
  bool DrawsOnlyItself() const {
    return m_childOrder.empty() && (m_flags & (kActive | kTabStop)) != (kActive | kTabStop);
  }

  // For windows whose Offset does more than move (or whose rectangle or client rectangle changes
  // behind Offset's back): every move of them, and of their children, is made even when it is by
  // nothing. Called by the constructor of such a class.
  void SetActsOnMoves() {
    m_actsOnMoves = true;
    NoteMoveWatch(true);
  }
  // Whether a move by nothing would leave the window itself as it is (a Lua window whose stored
  // offsets are its offsets from the parent's client rectangle); a window that acts on moves
  // watches them all the same.
  void NoteStillUnderMove(bool still) { NoteMoveWatch(m_actsOnMoves || !still); }
  // Whether a move of the children by nothing may change anything (as WatchesMoves, without the
  // window's own offsets).
  bool ChildrenWatchMoves() const { return m_actsOnMoves || m_moveWatchers != (m_watchesMoves ? 1 : 0); }
  // For windows that keep their offsets from the parent (Lua windows, and only they: their
  // refresh walk takes such a child for one): a window linked to a parent counts as watching
  // moves until it was placed or laid out there.
  void SetKeepsOffsets() { m_keepsOffsets = true; }

 private:
  // Atomic, as other threads may read it (relaxed: it orders nothing).
  static inline std::atomic<uint64_t> s_shapeEpoch{0};
  static inline std::atomic<uint64_t> s_hitEpoch{0};
  static inline std::atomic<uint64_t> s_deaths{0};
  // The current root's effect renderer; written by kv::XWinMain only.
  friend class XWinMain;
  // The Lua window's refresh walk reads its children's move watching, and which of them are Lua
  // windows (those that keep their offsets).
  friend class XWinLua;
  static inline std::atomic<kvGUIRenderer*> s_rootRenderer{nullptr};
  static void NoteShapeChange() {
    s_shapeEpoch.fetch_add(1, std::memory_order_relaxed);
    NoteHitChange();
  }
  void NoteFlags(uint32_t flags) {
    const uint32_t changed = flags ^ m_flags;
    if ((changed & kVisible) != 0) {
      NoteShapeLookChange();
    } else if ((changed & ~kChildrenChanged) != 0) {
      NoteLookChange();
    }
    if ((changed & kVisible) != 0) {
      NoteShapeChange();
    } else if ((changed & (kDisabled | kTransparent)) != 0) {
      NoteHitChange();
    }
  }
  void LinkChild(XWin* child, bool atEnd);
  void NoteMoveWatch(bool on) {
    if (on == m_watchesMoves) return;
    m_watchesMoves = on;
    AddMoveWatchers(on ? 1 : -1);
  }
  void AddMoveWatchers(int32_t count) {
    for (XWin* window = this; window != nullptr; window = window->m_parent) window->m_moveWatchers += count;
  }
  // DrawAsChild's way outside the root's retaining.
  void DrawAsLiveChild() {
    ClearReplayMark();
    DrawLive();
  }
  // Written only when set: a frame drawn live dirties no line it only reads.
  void ClearReplayMark() {
    if (m_lookReplayed) [[unlikely]] m_lookReplayed = false;
  }
  void DrawWithEffect();
  // A window flagged for an effect without one has nothing to push (ApplyEffect pushes only the
  // window's own): it draws as one without the flag, without the stack mark.
  void DrawLive() {
    if (HasFlag(kHasEffect) && m_effect != nullptr) [[unlikely]] {
      DrawWithEffect();
    } else {
      onDraw();
    }
  }
  // DrawAsChild's ways within the root's drawing: a window with children with its own list, a
  // window without in its parent's (or live), and a class not registered.
  void DrawKept();
  void DrawRetained();
  void DrawLeaf();
  void DrawUnrecorded();
  void Replay(const kvGUIDrawList& draws, const std::vector<XLookEntry>& children);
  // The kept draws in one run (XLook::flat) from the window's own and its kept children's.
  void Flatten(XLook& look);
  static bool FlatHolds(const XLook& look);
  static bool Inlines(const XWin& child);
  // A window with children found changed this many frames in a row draws live until a frame
  // finds it unchanged: recording what changes every frame costs more than it saves.
  static constexpr uint32_t kLookChurnLimit = 3;
  static void AddRecordedDraw(const std::type_info& type);
  static void AddPlainRun(const std::type_info& type);
  static void AddPlainHit(const std::type_info& type);
  // Looks the window's class up once; a window of a registered class stops counting as a runner.
  void ClassifyRun();
  void AddRunners(int32_t count) {
    for (XWin* window = this; window != nullptr; window = window->m_parent) window->m_runners += count;
  }
  void AddHitTesters(int32_t count) {
    for (XWin* window = this; window != nullptr; window = window->m_parent) window->m_hitTesters += count;
  }
  static void FocusTabStop(XWin* window, int step);
  // The rectangle around the window's and its subtree's rectangles, as of the hit epoch: where a
  // subtree without hit tests of its own can be hit at all.
  // Inline: a hit test asks every child it may rule out, and the bounds mostly hold from before.
  const XRect& HitBounds() {
    if (m_hitBoundsValid && m_hitBoundsEpoch == GetHitEpoch()) return m_hitBounds;
    return MakeHitBounds();
  }
  const XRect& MakeHitBounds();
  bool HitBoundsHold(XPoint point) {
    const XRect& b = HitBounds();
    return b.left <= point.x && point.x < b.right && b.top <= point.y && point.y < b.bottom;
  }
  // Visits the children in list order until the visit returns false. A visit that links or
  // unlinks children goes on after the visited child where it is then, as a walk of the list
  // would; when the visited child was unlinked the walk ends.
  // The array is read again only after a visit that changed it (every link and unlink counts an
  // edit): a walk of an unchanged list reads each entry once.
  template <class Visit>
  void WalkChildren(Visit&& visit) {
    XWin* const* at = m_childOrder.data();
    XWin* const* end = at + m_childOrder.size();
    while (at != end) {
      XWin* child = *at;
      // The next child's first line is on its way while this one is visited.
      if (at + 1 != end) [[likely]] __builtin_prefetch(at[1]);
      const uint32_t edits = m_childEdits;
      if (!visit(child)) return;
      if (edits == m_childEdits) [[likely]] {
        ++at;
        continue;
      }
      const size_t i = IndexOfChild(child);
      if (i == kNoChild) return;
      at = m_childOrder.data() + i + 1;
      end = m_childOrder.data() + m_childOrder.size();
    }
  }
  static constexpr size_t kNoChild = ~size_t{0};
  // The child's index in m_childOrder; kNoChild when it is not there.
  size_t IndexOfChild(const XWin* child) const;

  // What every frame's drawing reads of every window comes first, next to the rectangle and the
  // table pointer, within the first 64 bytes (the class is aligned to a cache line): a window
  // drawn live touches one line of its base. A frame draws hundreds of windows, and a frame
  // whose windows touch more lines than the first-level cache holds misses on every one of them.
  uint32_t m_flags = kVisible;
  uint32_t m_colour = 0xFFFFFFFFu;
  enum class RunKind : uint8_t { Unknown, Plain, Own };
  RunKind m_runKind = RunKind::Unknown;
  enum class LookKind : uint8_t { Unknown, Recorded, Live };
  LookKind m_lookKind = LookKind::Unknown;
  bool m_lookChanged = true;     // the kept draws (its own, its parent's of it) are out of date
  bool m_lookReplayed = false;
  uint32_t m_childEdits = 0;     // grows on every link and unlink of a child
  kvEffect* m_effect = nullptr;
  // The children in list order, kept beside the list for the walks of every frame and refresh:
  // one array instead of a node per child. Changed with the list only (LinkChild, RemoveChild).
  std::vector<XWin*> m_childOrder;
  XWin* m_parent = nullptr;
  int32_t m_moveWatchers = 0;    // windows of the subtree (itself included) with m_watchesMoves
  bool m_actsOnMoves = false;
  bool m_keepsOffsets = false;
  bool m_watchesMoves = false;   // a move of the window itself by nothing may change something
  bool m_lookLive = false;       // without children: its parent keeps an entry, as it showed time
  int32_t m_runners = 1;         // windows of the subtree (itself included) not known to run plainly
  int32_t m_hitTesters = 1;      // the same for hit tests
  int32_t m_id;
  kvString m_name;
  int32_t m_cursorId = -1;
  int32_t m_tag = 0;
  mutable XWin* m_activeChild = nullptr;
  mutable bool m_pickActiveChild = false;  // a child was linked while there was no active child
  std::list<XWin*> m_children;
  std::list<XWin*>::iterator m_place;  // in the parent's m_children while it has a parent
  std::unique_ptr<XLook> m_look;  // the kept draws of a window with children, made when first kept
  XRect m_hitBounds;             // HitBounds as of m_hitBoundsEpoch
  uint64_t m_hitBoundsEpoch = 0;
  bool m_hitBoundsValid = false;

  // The root's drawing: written by kv::XWinMain for its drawing pass; main thread.
  using LookFrame = XLookFrame;
  static inline constinit thread_local LookFrame s_lookFrame;
  class LookScope;
  static bool SameFrame(const XLook& look, const LookFrame& frame);
};

}  // namespace kv
