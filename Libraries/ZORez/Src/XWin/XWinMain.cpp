/*
 * Feeds input to a window tree and draws it: four listeners store mouse and key state, then route
 * each event to one window and up its parents until it is consumed. Mouse events start at the
 * capture window or the one under the pointer, key events at the focus window. Run shows a hint
 * that has come due and sets the cursor; onDraw draws the tree, then the hint. The hint methods
 * share the last mouse point, the hint window's id and the due time.
 */
#include "zorez/XWin/XWinMain.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/XSkinManager.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvEffect.h"
#include "zorez/XWin/kvEffectualRenderer.h"
#include "zorez/XWin/kvLook.h"

namespace kv {
namespace {

std::atomic<XWinMain*> g_root{nullptr};

// The root's hit test is the window's own.
[[maybe_unused]] const bool g_plain = XWin::HitsAsWindow<XWinMain>();

constexpr uint32_t kMouseStop = XWin::kStopsMouse;
constexpr uint32_t kKeyStop = XWin::kStopsKeys;

// Calls the handler on the start window and on its ancestors while they pass the event on (a
// non-zero answer and no stop bit). True when a window consumed it. A window that destroyed
// itself in its handler ends the walk as consumed: its parent pointer is gone with it.
template <class Handler>
bool Route(XWin* start, uint32_t stopBit, Handler handler) {
  for (XWin* window = start; window != nullptr;) {
    // Read before the handler runs, since the window may be gone afterwards.
    const int32_t id = window->GetId();
    const uint64_t deaths = XWin::GetDeaths();
    if (handler(*window) == 0) return true;
    // An unchanged death count spares the lookup. Otherwise the id is looked up and only pointer
    // values are compared, so a dead window is not dereferenced here.
    if (XWin::GetDeaths() != deaths && XWin::FindById(id) != window) return true;
    if (window->HasFlag(stopBit)) return true;
    window = window->GetParent();
  }
  return false;
}

// The window under the point as HitTest finds it, but disabled windows still answer: a disabled
// control shows its hint.
XWin* HitTestForHint(XWin* window, XPoint point) {
  if (!window->HasFlag(XWin::kVisible)) return nullptr;
  const std::list<XWin*>& children = window->GetChildren();
  // Last child first: where siblings overlap, the later one in the list answers.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (XWin* hit = HitTestForHint(*it, point)) return hit;
  }
  if (!window->HasFlag(XWin::kTransparent) && window->ContainsPoint(point)) return window;
  return nullptr;
}

}  // namespace

XWinMain::XWinMain(int32_t queue) : XWin(nullptr, kvString(u"XWinMain")), m_queue(queue) {
  g_root.store(this);
  // m_renderer is still null here, so this clears a former root's renderer until CreateRenderers
  // publishes the new one.
  s_rootRenderer.store(m_renderer, std::memory_order_relaxed);
  kvEventManager* events = kvEventManager::Instance();
  if (events == nullptr || GetEventerId() == -1) return;
  events->AddListener(kvString(u"Input.OnMouseMove"), GetEventerId(), this, &XWinMain::OnMouseMove, queue);
  events->AddListener(kvString(u"Input.OnMouseButtonChange"), GetEventerId(), this, &XWinMain::OnMouseButtonChange,
                      queue);
  events->AddListener(kvString(u"Input.OnKeyChange"), GetEventerId(), this, &XWinMain::OnKeyChange, queue);
  events->AddListener(kvString(u"Input.OnKeyChar"), GetEventerId(), this, &XWinMain::OnKeyChar, queue);
}

XWinMain::~XWinMain() {
  // compare_exchange_strong overwrites its first argument on failure, so it gets a local copy. A
  // root that was already replaced leaves both globals to its successor.
  XWinMain* self = this;
  if (g_root.compare_exchange_strong(self, nullptr)) s_rootRenderer.store(nullptr, std::memory_order_relaxed);
  // The listeners call into this object: they go before its members do.
  Unregister();
  delete m_skin;
  m_skin = nullptr;
  delete m_renderer;
  m_renderer = nullptr;
}

XWinMain* XWinMain::GetRoot() { return g_root.load(); }

bool XWinMain::CreateRenderers() {
  if (m_renderer == nullptr) m_renderer = new kvEffectualRenderer();
  if (g_root.load() == this) s_rootRenderer.store(m_renderer, std::memory_order_relaxed);
  if (m_skin == nullptr) m_skin = new XSkinManager();
  return true;
}

bool XWinMain::IsKeyDown(int32_t key) const {
  if (key < 0 || key > 255) return false;
  return (m_keys[key] & 0x80) != 0;
}

int32_t XWinMain::GetModifiers() const {
  struct Modifier {
    int32_t key;
    int32_t bit;
  };
  static constexpr Modifier kModifiers[] = {{0x1D, kLeftCtrl}, {0x9D, kRightCtrl},  {0xB8, kRightAlt},
                                            {0x38, kLeftAlt},  {0x36, kRightShift}, {0x2A, kLeftShift}};
  int32_t modifiers = 0;
  for (const Modifier& m : kModifiers) {
    if (m_keys[m.key] & 0x80) modifiers |= m.bit;
  }
  return modifiers;
}

void XWinMain::RootHook() {}

int32_t XWinMain::SetCursor(int32_t /*cursorId*/) { return -1; }

XWin* XWinMain::GetFocusWindow() {
  if (XWin* capture = GetCaptureWindow()) return capture;
  if (!HasFlag(kActive)) return nullptr;
  XWin* window = this;
  // Descends only through children that carry kActive, so a remembered but inactive child ends the
  // chain at its parent.
  while (window->GetActiveChild() != nullptr && window->GetActiveChild()->HasFlag(kActive)) {
    window = window->GetActiveChild();
  }
  return window;
}

bool XWinMain::IsMouseButtonDown(int32_t index) const {
  if (index < 0 || index > 7) return false;
  return m_mouse.buttons[index] != 0;
}

XRect XWinMain::GetScreenRect() const { return XWinServices::Get().GetScreenRect(); }

XWin* XWinMain::GetHoverWindow(XPoint point) {
  XWin* target = GetCaptureWindow();
  if (target == nullptr) target = HitTestKept(point);
  XWin* hover = GetHoverWindowPointer();
  if (target != hover) {
    const uint64_t deaths = GetDeaths();
    const int32_t id = target != nullptr ? target->GetId() : -1;
    if (hover != nullptr) hover->onMouseOut();
    // onMouseOut may have destroyed the target; it is looked up again when any window died.
    if (target != nullptr && (GetDeaths() == deaths || FindById(id) == target)) {
      // Stored before onMouseIn, so a nested call that finds the same target sees no change and
      // does not announce it twice.
      SetHoverWindowPointer(target);
      target->onMouseIn();
    } else {
      SetHoverWindowPointer(nullptr);
      target = nullptr;
    }
  }
  return target;
}

XWin* XWinMain::HitTestKept(XPoint point) {
  if (m_runKind == RunKind::Unknown) ClassifyRun();
  // Read before the walk: if the epoch moves during HitTest, the stored value is already old and
  // the next call walks again.
  const uint64_t epoch = GetHitEpoch();
  // A null answer is kept as well, which is why m_hitKept exists beside m_hit.
  if (m_hitKept && epoch == m_hitEpoch && point == m_hitPoint && !HasOwnHitTests()) return m_hit;
  m_hit = HitTest(point);
  m_hitPoint = point;
  m_hitEpoch = epoch;
  m_hitKept = true;
  return m_hit;
}

const void* XWinMain::CurrentPayload(uint32_t size) const {
  kvEventManager* events = kvEventManager::Instance();
  if (events == nullptr) return nullptr;
  const kvEventManager::CurrentEvent* current = events->GetCurrentEvent(m_queue);
  // The exact size match lets callers copy a whole struct from the payload without reading past
  // its end.
  if (current == nullptr || current->size != size || current->payload == nullptr) return nullptr;
  return current->payload;
}

void XWinMain::Consume() const {
  if (kvEventManager* events = kvEventManager::Instance()) {
    if (kvEventManager::CurrentEvent* current = events->GetCurrentEvent(m_queue)) current->handled = 1;
  }
}

void XWinMain::StoreMouse(const void* payload) {
  std::memcpy(&m_mouse, payload, sizeof m_mouse);
  m_mouse.x = kvGUIRenderer::UnscaleValue(m_mouse.x);
  m_mouse.y = kvGUIRenderer::UnscaleValue(m_mouse.y);
}

void XWinMain::OnMouseButtonChange() {
  const void* payload = CurrentPayload(sizeof(XMouseEvent));
  if (payload == nullptr) return;
  StoreMouse(payload);
  const XPoint point = GetMousePos();
  XWin* hover = GetHoverWindow(point);
  if (hover == nullptr) return;
  bool consumed = false;
  switch (m_mouse.kind) {
    // Kinds 3, 4 and 5 stand for buttons[0], [1] and [2]; the button's state picks down or up.
    case 3:
      if (m_mouse.buttons[0] != 0) {
        // Focus moves before the press is delivered, and to the hover window itself, whichever
        // ancestor later consumes the press.
        hover->SetFocus();
        consumed = Route(hover, kMouseStop, [point](XWin& w) { return w.onLeftButtonDown(point); });
      } else {
        consumed = Route(hover, kMouseStop, [point](XWin& w) { return w.onLeftButtonUp(point); });
      }
      break;
    case 4:
      consumed = m_mouse.buttons[1] != 0
                     ? Route(hover, kMouseStop, [point](XWin& w) { return w.onRightButtonDown(point); })
                     : Route(hover, kMouseStop, [point](XWin& w) { return w.onRightButtonUp(point); });
      break;
    case 5:
      consumed = m_mouse.buttons[2] != 0
                     ? Route(hover, kMouseStop, [point](XWin& w) { return w.onMiddleButtonDown(point); })
                     : Route(hover, kMouseStop, [point](XWin& w) { return w.onMiddleButtonUp(point); });
      break;
    default:
      break;
  }
  HideHint();
  if (consumed) Consume();
}

void XWinMain::OnMouseMove() {
  const void* payload = CurrentPayload(sizeof(XMouseEvent));
  if (payload == nullptr) return;
  StoreMouse(payload);
  const XPoint point = GetMousePos();
  UpdateHint(point);
  XWin* hover = GetHoverWindow(point);
  if (hover == nullptr) return;
  bool consumed = false;
  switch (m_mouse.kind) {
    case 0:
    case 1:
      consumed = Route(hover, kMouseStop, [point](XWin& w) { return w.onMouseMove(point, XPoint{}); });
      break;
    case 2: {
      // The wheel value accumulates, so the step is the difference to the last one: 240 after 120
      // gives 120. Subtracting as unsigned keeps a wrap defined: -2147483648 after 2147483647
      // gives 1.
      const XPoint delta{0, static_cast<int32_t>(static_cast<uint32_t>(m_mouse.wheel) - static_cast<uint32_t>(m_lastWheel))};
      m_lastWheel = m_mouse.wheel;
      consumed = Route(hover, kMouseStop, [delta](XWin& w) { return w.onMouseWheel(delta); });
      break;
    }
    default:
      break;
  }
  if (consumed) Consume();
}

void XWinMain::OnKeyChange() {
  const void* payload = CurrentPayload(sizeof(XKeyEvent));
  if (payload == nullptr) return;
  XKeyEvent key{};
  std::memcpy(&key, payload, sizeof key);
  // The table is stored before the focus check, so IsKeyDown stays current with no focus window,
  // and GetModifiers below sees the new state. Null keeps the old table.
  if (key.states != nullptr) std::memcpy(m_keys, key.states, sizeof m_keys);
  XWin* start = GetFocusWindow();
  if (start == nullptr) return;
  const int32_t modifiers = GetModifiers();
  const int32_t code = key.key;
  const bool consumed = (key.down & 0xFF) != 0
                            ? Route(start, kKeyStop, [code, modifiers](XWin& w) { return w.onKeyDown(code, modifiers); })
                            : Route(start, kKeyStop, [code, modifiers](XWin& w) { return w.onKeyUp(code, modifiers); });
  if (consumed) Consume();
}

void XWinMain::OnKeyChar() {
  const void* payload = CurrentPayload(sizeof(char16_t));
  if (payload == nullptr) return;
  char16_t character = 0;
  std::memcpy(&character, payload, sizeof character);
  XWin* start = GetFocusWindow();
  if (start == nullptr) return;
  if (Route(start, kKeyStop, [character](XWin& w) { return w.onChar(character); })) Consume();
}

bool XWinMain::Run() {
  XWinServices& services = XWinServices::Get();
  if (m_hintShowTime >= 0.0f && services.GetTimeSeconds(true) >= m_hintShowTime) {
    // Cleared first, so a due hint is tried once; a later mouse move with no hint shown arms it
    // again.
    m_hintShowTime = -1.0f;
    ShowHintAt();
  }
  // Asked on each run, so windows that move under a resting mouse still get onMouseOut and
  // onMouseIn.
  if (XWin* hover = GetHoverWindow(GetMousePos())) SetCursor(hover->GetCursorId());
  return XWin::Run();
}

void XWinMain::onDraw() {
  // The windows draw through the root's renderer (CreateRenderers makes no other kind than the
  // effect renderer): their draws may go straight on to the engine's.
  const kvEffectualRenderer::DrawPass pass(static_cast<const kvEffectualRenderer*>(m_renderer));
  // The windows keep their draws while this root's effect renderer draws into the engine's. A
  // change no window owns (a part changed outside any draw) makes every kept list draw again:
  // while such changes come frame after frame, nothing is kept, so nothing is kept in vain.
  const uint64_t epoch = kvLook::GetEpoch();
  // Counts drawings in a row in which the epoch moved: 1, 2, 3 and then held at 3, where keeping
  // stops. One quiet drawing resets it to 0.
  m_lookChurn = epoch != m_lookEpoch ? std::min(m_lookChurn + 1, kLookChurnLimit) : 0;
  m_lookEpoch = epoch;
  LookFrame& frame = s_lookFrame;
  // Saved and put back at the end, so a drawing nested in another one leaves the outer frame's
  // state as it was.
  const LookFrame outer = frame;
  frame.retaining = m_renderer != nullptr && GetRenderer() == m_renderer && outer.recording == nullptr &&
                    kvEffectualRenderer::PassEngine() != nullptr && m_lookChurn < kLookChurnLimit;
  if (frame.retaining) {
    frame.renderer = static_cast<kvEffectualRenderer*>(m_renderer);
    frame.engine = kvEffectualRenderer::PassEngine();
    frame.scale = kvGUIRenderer::GetScale();
    frame.screen = GetScreenRect();
  }
  frame.recording = nullptr;
  XWin::onDraw();
  DrawHint();
  frame = outer;
}

void XWinMain::UpdateHint(XPoint point) {
  m_hintPoint = point;
  if (m_hintWindowId == -1) {
    XWinServices& services = XWinServices::Get();
    if (m_doubleClickSeconds < 0.0f) m_doubleClickSeconds = services.GetDoubleClickSeconds();
    // Each move with no hint shown pushes the due time back, so the mouse must rest: with a 0.5 s
    // wait, moves at 10.0 and 10.3 put it at 10.8.
    m_hintShowTime = services.GetTimeSeconds(true) + m_doubleClickSeconds;
    return;
  }
  if (ShowHintAt() == nullptr) HideHint();
}

void XWinMain::HideHint() {
  if (m_hintWindowId == -1) return;
  if (XWin* hint = FindChildById(m_hintWindowId, false)) hint->ModifyFlags(0, kVisible);
  m_hintWindowId = -1;
}

XWin* XWinMain::ShowHintAt() {
  const XPoint point = m_hintPoint;
  XWin* target = HitTestForHint(this, point);
  if (target == nullptr) return nullptr;
  const char16_t* text = target->GetHint(point);
  if (text == nullptr) return nullptr;
  const int32_t previous = m_hintWindowId;
  // From here a failure leaves the id at -1; the earlier returns leave it unchanged, so HideHint
  // can still find the old window.
  m_hintWindowId = -1;
  int32_t id = -1;
  // The target is asked first, then its ancestors, until one returns the id of a window that shows
  // the text.
  for (XWin* window = target; window != nullptr && id == -1; window = window->GetParent()) {
    id = window->ShowHint(text, point);
  }
  if (id == -1) return nullptr;
  XWin* hint = FindChildById(id, false);
  if (hint == nullptr) return nullptr;
  // A window that starts showing the hint fades in; the same window showing on keeps its fade.
  if (id != previous) {
    auto* fade = new kvEffect();
    // endless keeps the effect running at alpha 1 after the 0.2 s; without it Advance would clear
    // its running state.
    fade->Parse(kvString(u"alpha_begin:0, alpha_end:1; duration:0.2; endless:1"));
    // Must follow Parse, which resets the flags and start time that Start sets.
    fade->Start();
    hint->SetEffect(fade);
  }
  m_hintWindowId = id;
  // The tree's own walk never draws it: DrawHint does, after everything else.
  hint->ModifyFlags(0, kVisible);
  return hint;
}

void XWinMain::DrawHint() {
  if (m_hintWindowId == -1) return;
  // ShowHintAt may set the id to -1 before it fails, so the old one is kept here to hide its
  // window.
  const int32_t previous = m_hintWindowId;
  XWin* hint = ShowHintAt();
  if (hint == nullptr) {
    if (XWin* old = FindChildById(previous, false)) old->ModifyFlags(0, kVisible);
    m_hintWindowId = -1;
    return;
  }
  const XRect bounds = hint->GetBoundingRect(nullptr);
  const int32_t w = bounds.right - bounds.left;
  const int32_t h = bounds.bottom - bounds.top;
  const XRect screen = GetScreenRect();
  const int32_t screenW = kvGUIRenderer::UnscaleValue(screen.right - screen.left);
  const int32_t screenH = kvGUIRenderer::UnscaleValue(screen.bottom - screen.top);
  const XPoint mouse = m_hintPoint;
  const int32_t x = mouse.x < 0 ? 0 : std::min(mouse.x, screenW - w);
  // Below the mouse if it fits, else above. With screenH 600 and h 40, mouse.y 500 gives 520,
  // while 550 gives 575 > 560 and so 505.
  const int32_t y = mouse.y + 25 > screenH - h ? mouse.y - h - 5 : mouse.y + 20;
  hint->MoveTo(x, y);
  hint->DrawAsChild();
}

}  // namespace kv
