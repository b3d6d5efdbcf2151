#include "zorez/XWin/XWin.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <unordered_set>
#include <mutex>
#include <optional>
#include <vector>

#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/XWinLimits.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/kvEffect.h"
#include "zorez/XWin/kvEffectualRenderer.h"
#include "zorez/XWin/kvGUIDrawList.h"
#include "zorez/XWin/kvLook.h"

namespace kv {

// A window's kept draws: the draws of its subtree in order, with the children that draw
// themselves at their places among them, and what they were made under.
struct XLookEntry {
  size_t at;  // the child draws before the kept draw at this index
  XWin* child;
};
struct XLook {
  using Entry = XLookEntry;
  kvGUIDrawList draws{true};
  std::vector<Entry> children;
  uint64_t epoch = 0;
  float scale = 0.0f;
  const kvGUIRenderer* renderer = nullptr;
  const kvGUIRenderer* engine = nullptr;
  XRect screen;
  bool valid = false;
  bool showsTime = false;  // its last draw read the clock: drawn live until one does not
  uint64_t generation = 0;  // grows with every recording
  uint32_t churn = 0;       // frames in a row it was found changed

  // The same draws with those of the kept children inlined, theirs with their kept children's,
  // and so on: replayed in one run while none of the inlined windows changed or drew again.
  struct Inlined {
    const XWin* window;
    uint64_t generation;
  };
  kvGUIDrawList flat{true};
  std::vector<Entry> flatChildren;  // the children that still draw themselves, at their places
  std::vector<Inlined> inlined;
  bool flatValid = false;
};

namespace {

[[maybe_unused]] const bool g_plain =
    XWin::RunsAsWindow<XWin>() && XWin::HitsAsWindow<XWin>() && XWin::DrawsAsRecorded<XWin>();

// Windows by id, for FindById, which any thread may ask.
std::mutex g_windowsLock;
std::unordered_map<int32_t, XWin*> g_windows;
// The same windows by address: whether an eventer's object is a live window.
std::unordered_set<const void*> g_windowAddresses;
std::atomic<int32_t> g_lastId{0};

XWin* g_capture = nullptr;
XWin* g_hover = nullptr;

// The classes whose Run is XWin::Run (registered by their own files).
std::vector<const std::type_info*>& PlainRunTypes() {
  static std::vector<const std::type_info*> types;
  return types;
}
// The classes whose windows keep their draws.
std::vector<const std::type_info*>& RecordedDrawTypes() {
  static std::vector<const std::type_info*> types;
  return types;
}
// The classes whose hit test is XWin's or reads only what the hit epoch follows.
std::vector<const std::type_info*>& PlainHitTypes() {
  static std::vector<const std::type_info*> types;
  return types;
}

bool Listed(const std::vector<const std::type_info*>& types, const std::type_info& type) {
  return std::any_of(types.begin(), types.end(), [&type](const std::type_info* t) { return *t == type; });
}

XRect Union(const XRect& a, const XRect& b) {
  return XRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
}

}  // namespace

XWin::XWin(XWin* parent, const kvString& name, const XRect* rect) : m_id(++g_lastId), m_name(name) {
  XWinLimits::CheckThread("kv::XWin::XWin");
  XWinLimits::NoteWindowMade();
  if (m_name.empty()) m_name = kvString::Format(u"XWin%04d", m_id);
  if (rect != nullptr) m_rect = *rect;
  {
    std::lock_guard<std::mutex> lock(g_windowsLock);
    g_windows[m_id] = this;
    g_windowAddresses.insert(static_cast<const void*>(this));
  }
  if (parent != nullptr) {
    parent->AddChild(this);
    SetPosition(m_rect.left, m_rect.top);
  }
  if (kvEventManager::Instance() != nullptr) kvEventer::SetName(this, GetFullName());
}

XWin::~XWin() {
  XWinLimits::CheckThread("kv::XWin::~XWin");
  s_deaths.fetch_add(1, std::memory_order_relaxed);
  delete m_effect;
  m_effect = nullptr;
  if (m_parent != nullptr) m_parent->RemoveChild(this);
  for (XWin* child : m_children) {
    child->m_parent = nullptr;
  }
  if (!m_children.empty()) NoteShapeChange();
  m_children.clear();
  m_childOrder.clear();
  ++m_childEdits;
  m_activeChild = nullptr;
  if (g_capture == this) g_capture = nullptr;
  if (g_hover == this) g_hover = nullptr;
  Unregister();
  {
    std::lock_guard<std::mutex> lock(g_windowsLock);
    g_windows.erase(m_id);
    g_windowAddresses.erase(static_cast<const void*>(this));
  }
  XWinLimits::NoteWindowGone();
}

kvString XWin::GetClassName() const { return kvString(u"XWin"); }

int32_t XWin::GetCursorId() const {
  if (m_cursorId == -2 && m_parent != nullptr) return m_parent->GetCursorId();
  return m_cursorId;
}

void XWin::AddChild(XWin* child) { InsertChild(child, true); }

void XWin::InsertChild(XWin* child, bool atEnd) {
  XWinLimits::CheckThread("kv::XWin::InsertChild");
  if (child == nullptr || child == this) return;
  LinkChild(child, atEnd);
  NoteShapeChange();
  child->m_parent = this;
  if (child->m_moveWatchers != 0) AddMoveWatchers(child->m_moveWatchers);
  if (child->m_runners != 0) AddRunners(child->m_runners);
  if (child->m_hitTesters != 0) AddHitTesters(child->m_hitTesters);
  // Its offsets from the new parent are not known to be its stored ones.
  if (child->m_keepsOffsets) child->NoteMoveWatch(true);
  if (m_activeChild == nullptr) m_pickActiveChild = true;
}

void XWin::LinkChild(XWin* child, bool atEnd) {
  ++m_childEdits;
  NoteShapeLookChange();
  if (!atEnd) {
    m_children.push_front(child);
    child->m_place = m_children.begin();
    m_childOrder.insert(m_childOrder.begin(), child);
    return;
  }
  if (child->HasFlag(kTopmost)) {
    m_children.push_back(child);
    child->m_place = std::prev(m_children.end());
    m_childOrder.push_back(child);
    return;
  }
  // Before the runs at the end that stay over it: the topmost children, and the raised ones too
  // for an ordinary child.
  const uint32_t over = child->HasFlag(kRaised) ? kTopmost : kTopmost | kRaised;
  auto it = m_children.end();
  size_t after = 0;
  while (it != m_children.begin()) {
    auto before = std::prev(it);
    if (!(*before)->HasFlag(over)) break;
    it = before;
    ++after;
  }
  child->m_place = m_children.insert(it, child);
  m_childOrder.insert(m_childOrder.end() - static_cast<std::ptrdiff_t>(after), child);
}

size_t XWin::IndexOfChild(const XWin* child) const {
  // From the end: children go last first (DestroyChildren), and are mostly linked at the end.
  const auto it = std::find(m_childOrder.rbegin(), m_childOrder.rend(), child);
  return it == m_childOrder.rend() ? kNoChild : static_cast<size_t>(m_childOrder.rend() - it) - 1;
}

void XWin::RemoveChild(XWin* child) {
  XWinLimits::CheckThread("kv::XWin::RemoveChild");
  if (child == nullptr) return;
  if (g_hover == child) g_hover = nullptr;
  // A child knows its place in its parent's list; one linked to a second parent without leaving
  // the first is searched for in the first.
  auto it = child->m_parent == this ? child->m_place
                                    : std::find_if(m_children.begin(), m_children.end(),
                                                   [child](const XWin* c) { return c->GetId() == child->GetId(); });
  if (it == m_children.end()) return;
  const size_t index = IndexOfChild(child);
  if (index != kNoChild) m_childOrder.erase(m_childOrder.begin() + static_cast<std::ptrdiff_t>(index));
  m_children.erase(it);
  ++m_childEdits;
  NoteShapeLookChange();
  NoteShapeChange();
  child->m_parent = nullptr;
  if (child->m_moveWatchers != 0) AddMoveWatchers(-child->m_moveWatchers);
  if (child->m_runners != 0) AddRunners(-child->m_runners);
  if (child->m_hitTesters != 0) AddHitTesters(-child->m_hitTesters);
  child->SetActive(false);
  // Only the loss of the active child changes the active chain: a choice again at every unlink
  // would walk every child per child unlinked.
  if (m_activeChild == child) {
    m_activeChild = nullptr;
    if (HasFlag(kActive)) SetActive(true);
  }
  m_flags |= kChildrenChanged;
}

void XWin::Close() {
  DestroyChildren();
  delete this;
}

bool XWin::Destroy() {
  if (m_parent != nullptr) {
    m_parent->RemoveChild(this);
    m_parent = nullptr;
  }
  SetActive(false);
  if (g_capture == this) g_capture = nullptr;
  Close();
  return true;
}

void XWin::DestroyChildren() {
  while (!m_children.empty()) m_children.back()->Destroy();
}

XWin* XWin::FindChildById(int32_t id, bool directOnly) {
  for (XWin* child : m_children) {
    if (child->m_id == id) return child;
    if (!directOnly) {
      if (XWin* found = child->FindChildById(id, false)) return found;
    }
  }
  return nullptr;
}

XWin* XWin::FindChildByName(const kvString& name, bool directOnly) {
  for (XWin* child : m_children) {
    if (child->m_name == name) return child;
    if (!directOnly) {
      if (XWin* found = child->FindChildByName(name, false)) return found;
    }
  }
  return nullptr;
}

XWin* XWin::HitTest(XPoint point) {
  if (!HasFlag(kVisible) || HasFlag(kDisabled)) return nullptr;
  // Last first, from the array: a hit test visits every window it cannot rule out, and a subtree
  // of windows that hit only inside their rectangles is ruled out by the bounds of those.
  for (size_t i = m_childOrder.size(); i-- > 0;) {
    XWin* child = m_childOrder[i];
    if (child->m_hitTesters == 0 && !child->HitBoundsHold(point)) continue;
    if (XWin* hit = child->HitTest(point)) return hit;
    if (i > m_childOrder.size()) i = m_childOrder.size();
  }
  if (!HasFlag(kTransparent) && ContainsPoint(point)) return this;
  return nullptr;
}

const XRect& XWin::MakeHitBounds() {
  const uint64_t epoch = GetHitEpoch();
  XRect bounds = m_rect;
  for (XWin* child : m_childOrder) bounds = Union(bounds, child->HitBounds());
  m_hitBounds = bounds;
  m_hitBoundsEpoch = epoch;
  m_hitBoundsValid = true;
  return m_hitBounds;
}

void XWin::ReservedHook(int32_t /*value*/) {}

void XWin::ApplyEffect(kvEffectStackMark& /*mark*/) {
  if (HasFlag(kHasEffect) && m_effect != nullptr) kvEffect::PushActive(m_effect);
}

bool XWin::ContainsPoint(XPoint point) const {
  return m_rect.left <= point.x && point.x < m_rect.right && m_rect.top <= point.y && point.y < m_rect.bottom;
}

void XWin::Offset(int32_t dx, int32_t dy) {
  if (dx != 0 || dy != 0) {
    NoteHitChange();
    NoteLookChange();
  }
  m_rect.left += dx;
  m_rect.right += dx;
  m_rect.top += dy;
  m_rect.bottom += dy;
  for (XWin* child : m_children) child->Offset(dx, dy);
}

void XWin::MoveTo(int32_t x, int32_t y) {
  const int32_t dx = x - m_rect.left;
  const int32_t dy = y - m_rect.top;
  // A move by nothing is skipped where nothing acts on it. The parent counts too: a parent that
  // acts on moves may have changed the window's place behind its Offset.
  if (dx == 0 && dy == 0 && m_moveWatchers == 0 && (m_parent == nullptr || !m_parent->m_actsOnMoves)) return;
  Offset(dx, dy);
}

void XWin::SetPosition(int32_t x, int32_t y) {
  if (m_parent == nullptr) {
    MoveTo(0, 0);
    return;
  }
  const XRect client = m_parent->GetClientRect();
  MoveTo(client.left + x, client.top + y);
}

void XWin::SetSize(int32_t width, int32_t height) {
  const int32_t right = m_rect.left + width;
  const int32_t bottom = m_rect.top + height;
  if (right == m_rect.right && bottom == m_rect.bottom) return;
  NoteHitChange();
  NoteLookChange();
  m_rect.right = right;
  m_rect.bottom = bottom;
}

XRect XWin::GetClientRect() const { return m_rect; }

XRect XWin::GetBoundingRect(const XRect* start) const {
  XRect bounds = start != nullptr ? Union(*start, m_rect) : m_rect;
  for (const XWin* child : m_children) bounds = child->GetBoundingRect(&bounds);
  return bounds;
}

int32_t XWin::GetAlign() const { return 0; }

int32_t XWin::GetProperty(int32_t kind) const {
  switch (kind) {
    case 0: return static_cast<int32_t>(m_colour);
    case 1: return GetAlign();
    case 2: return m_tag;
    case 3: return GetCursorId();
    default: return 0;
  }
}

void XWin::SetActive(bool on) {
  if (on) {
    if (!HasFlag(kActive)) {
      NoteLookChange();
      m_flags |= kActive;
      onActivate();
    }
    m_pickActiveChild = false;
    m_activeChild = FindFocusableChild();
    // A copy: activation handlers may change the list.
    const std::vector<XWin*> children(m_children.rbegin(), m_children.rend());
    for (XWin* child : children) child->SetActive(child == m_activeChild);
    return;
  }
  if (!HasFlag(kActive)) return;
  NoteLookChange();
  m_flags &= ~kActive;
  onDeactivate();
  const std::vector<XWin*> children(m_children.rbegin(), m_children.rend());
  for (XWin* child : children) child->SetActive(false);
}

void XWin::SetActiveChild(XWin* child) {
  const bool inList = child != nullptr && std::find(m_children.begin(), m_children.end(), child) != m_children.end();
  m_pickActiveChild = false;
  m_activeChild = inList ? child : (m_children.empty() ? nullptr : m_children.front());
  const std::vector<XWin*> children(m_children.begin(), m_children.end());
  for (XWin* other : children) {
    if (other != child) other->SetActive(false);
  }
}

const char16_t* XWin::GetHint(XPoint /*point*/) { return nullptr; }

int32_t XWin::ShowHint(const char16_t* /*text*/, XPoint /*point*/) { return -1; }

void XWin::onGUICreate() {
  for (XWin* child : m_children) child->onGUICreate();
}

void XWin::AddPlainRun(const std::type_info& type) { PlainRunTypes().push_back(&type); }

void XWin::AddRecordedDraw(const std::type_info& type) { RecordedDrawTypes().push_back(&type); }

void XWin::AddPlainHit(const std::type_info& type) { PlainHitTypes().push_back(&type); }

void XWin::ClassifyRun() {
  const std::type_info& type = typeid(*this);
  const bool plainRun = Listed(PlainRunTypes(), type);
  m_runKind = plainRun ? RunKind::Plain : RunKind::Own;
  if (plainRun) AddRunners(-1);
  if (Listed(PlainHitTypes(), type)) AddHitTesters(-1);
}

bool XWin::Run() {
  WalkChildren([this](XWin* child) {
    m_flags &= ~kChildrenChanged;
    if (child->m_runKind == RunKind::Unknown) child->ClassifyRun();
    // Nothing in that subtree has per-frame work of its own.
    if (child->m_runners == 0) return true;
    child->Run();
    // A child was removed: the rest waits for the next frame.
    return !HasFlag(kChildrenChanged);
  });
  return true;
}

void XWin::onSize() {
  for (XWin* child : m_children) child->onSize();
}

void XWin::onDraw() {
  if (HasFlag(kActive) && HasFlag(kTabStop)) onDrawFocus();
  // Outside the root's retaining every child draws live: asked once here, not per child (a
  // child's drawing leaves the frame as it found it).
  if (!s_lookFrame.retaining) {
    // A frame is bound by its taken branches as much as by its instructions: the common child
    // (shown, no effect) is one test and the call, falling through to the next.
    WalkChildren([](XWin* child) {
      const uint32_t flags = child->m_flags;
      if ((flags & (kVisible | kHasEffect)) == kVisible) [[likely]] {
        child->ClearReplayMark();
        child->onDraw();
      } else if ((flags & kVisible) != 0) {
        child->DrawAsLiveChild();
      }
      return true;
    });
    return;
  }
  WalkChildren([](XWin* child) {
    if (child->HasFlag(kVisible)) child->DrawAsChild();
    return true;
  });
}

void XWin::DrawWithEffect() {
  // The effect stays pushed for the whole subtree, so that a fade reaches every draw inside it.
  kvEffectStackMark mark;
  const size_t before = kvEffect::ActiveCount();
  ApplyEffect(mark);
  // A running effect fades by the clock: the window shows time.
  if (kvEffect::ActiveCount() != before) kvLook::NoteTimeRead();
  onDraw();
}

// ---- Kept draws ----

// While it lives, the draws go to the list (none: null), changes of parts are the owner's, and
// the clock mark is its own draw's.
class XWin::LookScope {
 public:
  LookScope(XLook* recording, XWin* owner, LookFrame& frame)
      : m_frame(frame), m_recording(frame.recording), m_owner(owner), m_timeRead(kvLook::WasTimeRead()) {
    m_frame.recording = recording;
    kvEffectualRenderer::SetCapture(recording != nullptr ? &recording->draws : nullptr);
    kvLook::SetTimeRead(false);
  }
  ~LookScope() {
    m_frame.recording = m_recording;
    kvEffectualRenderer::SetCapture(m_recording != nullptr ? &m_recording->draws : nullptr);
    kvLook::SetTimeRead(m_timeRead);
  }
  LookScope(const LookScope&) = delete;
  LookScope& operator=(const LookScope&) = delete;
  bool TimeRead() const { return kvLook::WasTimeRead(); }

 private:
  LookFrame& m_frame;
  XLook* m_recording;
  kvLook::Owner m_owner;
  bool m_timeRead;
};

bool XWin::SameFrame(const XLook& look, const LookFrame& frame) {
  return look.epoch == kvLook::GetEpoch() && look.scale == frame.scale && look.renderer == frame.renderer &&
         look.engine == frame.engine && look.screen == frame.screen;
}

void kvLook::NoteOwnerChange(XWin* owner) { owner->NoteLookChange(); }

void XWin::DrawKept() {
  if (m_lookKind == LookKind::Unknown) {
    m_lookKind = Listed(RecordedDrawTypes(), typeid(*this)) ? LookKind::Recorded : LookKind::Live;
  }
  if (m_lookKind == LookKind::Live) {
    DrawUnrecorded();
  } else if (!m_childOrder.empty()) {
    DrawRetained();
  } else {
    DrawLeaf();
  }
}

void XWin::DrawUnrecorded() {
  LookFrame& frame = s_lookFrame;
  m_lookReplayed = false;
  if (frame.recording != nullptr) frame.recording->children.push_back(XLook::Entry{frame.recording->draws.Size(), this});
  // Its parts' changes are nobody's own: they may be any window's.
  const LookScope scope(nullptr, nullptr, frame);
  DrawLive();
}

void XWin::DrawRetained() {
  LookFrame& frame = s_lookFrame;
  if (frame.recording != nullptr) frame.recording->children.push_back(XLook::Entry{frame.recording->draws.Size(), this});
  if (!m_look) m_look = std::make_unique<XLook>();
  XLook& look = *m_look;
  if (look.valid && !m_lookChanged && SameFrame(look, frame)) {
    m_lookReplayed = true;
    if (look.churn != 0) {
      // Settled after changes: the ancestors' runs that kept it as an entry inline it again.
      look.churn = 0;
      for (XWin* up = m_parent; up != nullptr; up = up->m_parent) {
        if (up->m_look) up->m_look->flatValid = false;
      }
    }
    if (look.flatValid && FlatHolds(look)) {
      Replay(look.flat, look.flatChildren);
      return;
    }
    Replay(look.draws, look.children);
    // The children kept theirs meanwhile (or draw live): from the next frame on, one run.
    if (look.valid && !m_lookChanged) Flatten(look);
    return;
  }
  m_lookReplayed = false;
  look.valid = false;
  look.flatValid = false;
  look.inlined.clear();
  ++look.generation;
  look.churn = m_lookChanged ? std::min(look.churn + 1, kLookChurnLimit) : 0;
  const bool churning = look.churn >= kLookChurnLimit;
  m_lookChanged = false;
  look.epoch = kvLook::GetEpoch();
  look.scale = frame.scale;
  look.renderer = frame.renderer;
  look.engine = frame.engine;
  look.screen = frame.screen;
  if (churning) {
    // Changed frame after frame (a clock's text): drawn live, recorded again from the first
    // frame that finds nothing changed.
    const LookScope scope(nullptr, this, frame);
    DrawLive();
    return;
  }
  if (look.showsTime) {
    // It showed time: drawn live, and kept again from the first draw that reads no clock.
    bool timeRead = false;
    {
      const LookScope scope(nullptr, this, frame);
      DrawLive();
      timeRead = scope.TimeRead();
    }
    look.showsTime = timeRead;
    // No longer showing time: kept from the next frame, and its parent inlines it again.
    if (!timeRead) NoteLookChange();
    return;
  }
  look.draws.Clear();
  look.children.clear();
  bool timeRead = false;
  {
    const LookScope scope(&look, this, frame);
    DrawLive();
    timeRead = scope.TimeRead();
  }
  look.showsTime = timeRead;
  // Whatever changed while it drew (a container arranging its children, a sprite composing) is
  // drawn again next time.
  look.valid = !timeRead && !m_lookChanged && SameFrame(look, frame);
  if (!look.valid) {
    m_lookChanged = true;
  } else {
    Flatten(look);
  }
}

void XWin::DrawLeaf() {
  LookFrame& frame = s_lookFrame;
  m_lookReplayed = false;
  XLook* outer = frame.recording;
  bool timeRead = false;
  if (outer == nullptr) {
    // Drawn by itself: by its parent's entry (it showed time), within a window drawing live, or
    // as the root's hint. Nothing is recorded: its parts' changes are its own, and the clock
    // tells only whether it still shows time.
    const kvLook::Owner owner(this);
    const bool outerRead = kvLook::WasTimeRead();
    kvLook::SetTimeRead(false);
    DrawLive();
    timeRead = kvLook::WasTimeRead();
    kvLook::SetTimeRead(outerRead);
    if (!timeRead && m_lookLive) {
      // It no longer shows time: its parent keeps it again.
      m_lookLive = false;
      if (m_parent != nullptr) m_parent->m_lookChanged = true;
    }
    return;
  }
  const size_t draws = outer->draws.Size();
  const size_t entries = outer->children.size();
  {
    const LookScope scope(outer, this, frame);
    DrawLive();
    timeRead = scope.TimeRead();
  }
  m_lookChanged = false;
  m_lookLive = timeRead;
  if (timeRead) {
    // It shows time: its parent keeps an entry that draws it live.
    outer->draws.Truncate(draws);
    outer->children.resize(entries);
    outer->children.push_back(XLook::Entry{draws, this});
  }
}

bool XWin::FlatHolds(const XLook& look) {
  for (const XLook::Inlined& inlined : look.inlined) {
    // Every inlined window is in the subtree: one taken out or destroyed changed this window
    // first, so the pointers are live here.
    if (inlined.window->m_lookChanged || inlined.window->m_look->generation != inlined.generation) return false;
  }
  return true;
}

// Whether a child with an entry in a kept list has its draws inlined into the list's one run: a
// window of a recorded class with children, showing no time and not found changed in the frames
// before (one that changes frame after frame would make every ancestor copy its run again each
// frame: it stays an entry that draws itself).
bool XWin::Inlines(const XWin& child) {
  const XLook* theirs = child.m_look.get();
  return child.m_lookKind == LookKind::Recorded && !child.m_childOrder.empty() && theirs != nullptr &&
         !theirs->showsTime && theirs->churn == 0;
}

void XWin::Flatten(XLook& look) {
  look.flatValid = false;
  look.flat.Clear();
  look.flatChildren.clear();
  look.inlined.clear();
  // A child to inline not yet in one run itself, or drawn again since: the next frame tries
  // again. Looked for before anything is copied, so that a try that fails copies nothing.
  for (const XLook::Entry& entry : look.children) {
    const XWin* child = entry.child;
    if (!Inlines(*child)) continue;
    const XLook& theirs = *child->m_look;
    if (!theirs.valid || !theirs.flatValid || child->m_lookChanged || !child->HasFlag(kVisible)) return;
  }
  size_t at = 0;
  for (const XLook::Entry& entry : look.children) {
    look.flat.Append(look.draws, at, entry.at);
    at = entry.at;
    XWin* child = entry.child;
    if (!Inlines(*child)) {
      look.flatChildren.push_back(XLook::Entry{look.flat.Size(), child});
      continue;
    }
    const XLook* theirs = child->m_look.get();
    const size_t base = look.flat.Size();
    look.flat.Append(theirs->flat, 0, theirs->flat.Size());
    for (const XLook::Entry& inner : theirs->flatChildren) {
      look.flatChildren.push_back(XLook::Entry{base + inner.at, inner.child});
    }
    look.inlined.push_back(XLook::Inlined{child, theirs->generation});
    look.inlined.insert(look.inlined.end(), theirs->inlined.begin(), theirs->inlined.end());
  }
  look.flat.Append(look.draws, at, look.draws.Size());
  look.flatValid = true;
}

void XWin::Replay(const kvGUIDrawList& draws, const std::vector<XLook::Entry>& children) {
  LookFrame& frame = s_lookFrame;
  // Within a parent's recording, the parent keeps an entry for this window, not its draws.
  std::optional<LookScope> scope;
  if (frame.recording != nullptr) scope.emplace(nullptr, this, frame);
  kvEffectualRenderer& renderer = *frame.renderer;
  size_t at = 0;
  for (const XLook::Entry& entry : children) {
    if (entry.at > at) {
      renderer.DrawList(draws, at, entry.at);
      at = entry.at;
    }
    if (entry.child->HasFlag(kVisible)) entry.child->DrawAsChild();
  }
  if (at < draws.Size()) renderer.DrawList(draws, at, draws.Size());
}

void XWin::onDrawFocus() {}

int32_t XWin::onLeftButtonDown(XPoint /*point*/) { return 1; }
int32_t XWin::onLeftButtonUp(XPoint /*point*/) { return 1; }
int32_t XWin::onRightButtonDown(XPoint /*point*/) { return 1; }
int32_t XWin::onRightButtonUp(XPoint /*point*/) { return 1; }
int32_t XWin::onMiddleButtonDown(XPoint /*point*/) { return 1; }
int32_t XWin::onMiddleButtonUp(XPoint /*point*/) { return 1; }
int32_t XWin::onMouseMove(XPoint /*point*/, XPoint /*delta*/) { return 1; }
int32_t XWin::onMouseWheel(XPoint /*delta*/) { return 1; }
int32_t XWin::onMouseIn() { return 1; }
int32_t XWin::onMouseOut() { return 1; }

int32_t XWin::OffsetBy(int32_t /*ignored*/, XPoint delta) {
  const int32_t left = m_rect.left;
  const int32_t top = m_rect.top;
  Offset(delta.x, delta.y);
  if (left < 0) Offset(-left, 0);
  if (top < 0) Offset(0, -top);
  return 0;
}

int32_t XWin::onChar(char16_t /*character*/) { return 1; }
int32_t XWin::onKeyDown(int32_t /*key*/, int32_t /*modifiers*/) { return 1; }
int32_t XWin::onKeyUp(int32_t /*key*/, int32_t /*modifiers*/) { return 1; }
int32_t XWin::onActivate() { return 1; }
int32_t XWin::onDeactivate() { return 1; }

void XWin::Refresh() {
  NoteLookChange();
  WalkChildren([](XWin* child) {
    child->Refresh();
    return true;
  });
}

kvString XWin::GetEventerName() const {
  kvEventManager* events = kvEventManager::Instance();
  return events ? events->GetEventerName(GetEventerId()) : kvString();
}

kvString XWin::GetFullName() const {
  // Built once from the root down: a name per level joined level by level would copy the
  // ancestors' names once per level.
  std::vector<const XWin*> chain;
  size_t length = 0;
  for (const XWin* w = this; w != nullptr; w = w->m_parent) {
    chain.push_back(w);
    length += w->m_name.size() + 1;
  }
  const XWin* root = chain.back();
  kvString name = kvString::Format(u"%04d.", root->m_id);
  name.reserve(name.size() + length);
  name += root->m_name;
  for (auto it = std::next(chain.rbegin()); it != chain.rend(); ++it) {
    name.push_back(u'.');
    name += (*it)->m_name;
  }
  return name;
}

int32_t XWin::GetDepth(int32_t limit) const {
  int32_t depth = 0;
  for (const XWin* w = this; w != nullptr && depth < limit; w = w->m_parent) ++depth;
  return depth;
}

void XWin::ModifyFlagsRecursive(uint32_t set, uint32_t clear) {
  ModifyFlags(set, clear);
  for (XWin* child : m_children) child->ModifyFlagsRecursive(set, clear);
}

void XWin::SetEffect(kvEffect* effect) {
  NoteLookChange();
  if (effect != m_effect) delete m_effect;
  m_effect = effect;
  if (effect != nullptr) {
    m_flags |= kHasEffect;
  } else {
    m_flags &= ~kHasEffect;
  }
}

void XWin::SetCursorId(int32_t id) {
  if (id == m_cursorId) return;
  m_cursorId = id;
  if (id < 0) return;
  XWinMain* root = XWinMain::GetRoot();
  if (root != nullptr && root->HitTest(root->GetMousePos()) == this) root->SetCursor(id);
}

void XWin::SetCursorIdRecursive(int32_t id) {
  SetCursorId(id);
  for (XWin* child : m_children) child->SetCursorIdRecursive(id);
}

bool XWin::IsVisibleChain() const {
  for (const XWin* w = this; w != nullptr; w = w->m_parent) {
    if (!w->HasFlag(kVisible)) return false;
  }
  return true;
}

bool XWin::CanTakeFocus() const {
  if (!HasFlag(kVisible) || HasFlag(kDisabled)) return false;
  if (HasFlag(kTabStop)) return true;
  return std::any_of(m_children.begin(), m_children.end(), [](const XWin* c) { return c->CanTakeFocus(); });
}

XWin* XWin::FindFocusableChild() const {
  if (m_activeChild != nullptr && m_activeChild->CanTakeFocus()) return m_activeChild;
  for (XWin* child : m_children) {
    if (child->CanTakeFocus()) return child;
  }
  return nullptr;
}

void XWin::SetFocus() {
  if (HasFlag(kActive)) return;
  XWin* window = this;
  while (window->m_parent != nullptr) {
    XWin* parent = window->m_parent;
    parent->SetActiveChild(window->CanTakeFocus() ? window : parent->FindFocusableChild());
    window = parent;
  }
  window->SetActive(true);
}

XWin* XWin::CaptureMouse(XWin* window) {
  XWin* previous = g_capture;
  g_capture = window;
  return previous;
}

XWin* XWin::ReleaseMouse() { return CaptureMouse(nullptr); }

XWin* XWin::GetCaptureWindow() { return g_capture; }

XWin* XWin::GetHoverWindowPointer() { return g_hover; }

void XWin::SetHoverWindowPointer(XWin* window) { g_hover = window; }

void XWin::CollectTabStops(XWin* window, std::vector<XWin*>& stops) {
  if (window == nullptr) return;
  for (XWin* child : window->m_children) {
    if (child->HasFlag(kTabStop)) {
      stops.push_back(child);
    } else {
      CollectTabStops(child, stops);
    }
  }
}

void XWin::FocusTabStop(XWin* window, int step) {
  std::vector<XWin*> stops;
  CollectTabStops(window, stops);
  if (stops.size() < 2) return;
  XWinMain* root = XWinMain::GetRoot();
  XWin* focused = root ? root->GetFocusWindow() : nullptr;
  auto it = std::find(stops.begin(), stops.end(), focused);
  if (it == stops.end()) return;
  const auto count = static_cast<int64_t>(stops.size());
  const int64_t next = ((it - stops.begin()) + step + count) % count;
  stops[static_cast<size_t>(next)]->SetFocus();
}

void XWin::FocusNextTabStop(XWin* window) { FocusTabStop(window, 1); }

void XWin::FocusPrevTabStop(XWin* window) { FocusTabStop(window, -1); }

int32_t XWin::PeekNextId() { return g_lastId.load() + 1; }

XWin* XWin::FindById(int32_t id) {
  std::lock_guard<std::mutex> lock(g_windowsLock);
  auto it = g_windows.find(id);
  return it == g_windows.end() ? nullptr : it->second;
}

XWin* XWin::GetEventSender(int32_t queue) {
  kvEventManager* events = kvEventManager::Instance();
  const kvEventManager::CurrentEvent* current = events ? events->GetCurrentEvent(queue) : nullptr;
  kvEventManager::EventerInfo info;
  if (current == nullptr || !events->GetEventerInfo(current->sender, info) || info.object == nullptr) return nullptr;
  // Windows register themselves as their eventer's object, but so may any other eventer: only a
  // pointer that is a live window is one.
  std::lock_guard<std::mutex> lock(g_windowsLock);
  if (g_windowAddresses.count(info.object) == 0) return nullptr;
  return static_cast<XWin*>(info.object);
}

}  // namespace kv
