#include "zorez/XWin/XWinLua.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/NumberText.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvLook.h"

namespace kv {

// Their per-frame work and their hit tests are the window's own.
namespace {
[[maybe_unused]] const bool g_plain = XWin::RunsAsWindow<XWinLua>() && XWin::HitsAsWindow<XWinLua>() &&
                                      XWinLua::RefreshesAs<XWinLua>(XWinLua::RefreshKind::Layout) &&
                                      XWin::DrawsAsRecorded<XWinLua>();
}  // namespace

namespace {

// The child_align names by value.
constexpr const char* kAlignNames[] = {
    "none",         "client",       "screen",      "center",      "left",     "right",
    "top",          "bottom",       "left_top",    "left_bottom", "right_top", "right_bottom",
    "whole_width",  "left_center",  "right_center", "top_center", "bottom_center",
};
static_assert(std::size(kAlignNames) == static_cast<size_t>(XWinLua::kAlignBottomCenter) + 1);
// Every name padded with dots to this width in the text the names are looked up in.
constexpr size_t kAlignNameWidth = 13;

// Everything the layout places stays within this many GUI pixels of the origin, whatever a screen
// file gave: the window rectangle's sums then never overflow.
constexpr int64_t kLayoutLimit = int64_t{1} << 24;

int32_t Bounded(int64_t value) { return static_cast<int32_t>(std::clamp(value, -kLayoutLimit, kLayoutLimit)); }

bool IsSet(int32_t value) { return value != XWinLua::kUnset; }

int64_t Half(int64_t value) { return value >> 1; }  // an arithmetic shift: rounds down

// The classes whose refresh the walk knows, by kind (registered by their own files).
std::vector<std::pair<const std::type_info*, XWinLua::RefreshKind>>& RefreshKinds() {
  static std::vector<std::pair<const std::type_info*, XWinLua::RefreshKind>> kinds;
  return kinds;
}

}  // namespace

void XWinLua::AddRefreshKind(const std::type_info& type, RefreshKind kind) { RefreshKinds().emplace_back(&type, kind); }

XWinLua::RefreshKind XWinLua::KindOf(const std::type_info& type) {
  for (const auto& [known, kind] : RefreshKinds()) {
    if (*known == type) return kind;
  }
  return RefreshKind::Own;
}

XWinLua::XWinLua(XWin* parent, const kvString& name) : XWin(parent, name, nullptr) { SetKeepsOffsets(); }

kvString XWinLua::GetClassName() const { return kvString(u"XWinLua"); }

void XWinLua::ReservedHook(int32_t /*value*/) {}

XRect XWinLua::ParentClientRect() const {
  XWin* parent = GetParent();
  return parent != nullptr ? parent->GetClientRect() : XRect{};
}

void XWinLua::Offset(int32_t dx, int32_t dy) {
  XWin::Offset(dx, dy);
  if (m_created) {
    const XRect parent = ParentClientRect();
    Store(m_x, m_rect.left - parent.left);
    Store(m_y, m_rect.top - parent.top);
  }
  NoteStillUnderMove(true);
}

void XWinLua::SetSize(int32_t width, int32_t height) {
  XWin::SetSize(width, height);
  if (!m_created) return;
  Store(m_width, std::abs(m_rect.right - m_rect.left));
  Store(m_height, std::abs(m_rect.bottom - m_rect.top));
}

XRect XWinLua::GetClientRect() const {
  return XRect{m_rect.left + m_paddingLeft, m_rect.top + m_paddingTop, m_rect.right - m_paddingRight,
               m_rect.bottom - m_paddingBottom};
}

int32_t XWinLua::GetAlign() const { return m_align; }

int32_t XWinLua::GetProperty(int32_t kind) const {
  switch (kind) {
    case 4: return m_paddingLeft;
    case 5: return m_paddingRight;
    case 6: return m_paddingTop;
    case 7: return m_paddingBottom;
    case 8: return m_marginLeft;
    case 9: return m_marginRight;
    case 10: return m_marginTop;
    case 11: return m_marginBottom;
    default: return XWin::GetProperty(kind);
  }
}

const char16_t* XWinLua::GetHint(XPoint /*point*/) { return m_hint.empty() ? nullptr : m_hint.c_str(); }

void XWinLua::onGUICreate() {
  ApplyLayout(m_align);
  XWin::onGUICreate();
  if (!m_created) ClearLayoutStill();
  m_created = true;
  CheckOffsets();
}

void XWinLua::Refresh() {
  const XRect parent = ParentClientRect();
  if (!IsLayoutStill(parent)) {
    BeginLayoutCheck(parent);
    ApplyOwnLayout();
    EndLayoutCheck();
  }
  RefreshChildren();
}

void XWinLua::BeginLayoutCheck(const XRect& parent) {
  const RefreshKind kind = Kind();
  // The screen alignment reads the screen, which no field follows.
  m_layoutStill = kind != RefreshKind::Own && m_align != kAlignScreen;
  m_stillRect = m_rect;
  m_stillParent = parent;
}

void XWinLua::RefreshChildren() {
  // What the children are laid out in and a label measures with: asked once, and again after a
  // child's own refresh, which may change any of them.
  XRect client = GetClientRect();
  kvGUIRenderer* renderer = GetRenderer();
  const kvGUIRenderer* measurer = nullptr;
  bool measurerKnown = false;
  float scale = kvGUIRenderer::GetScale();
  const bool parentActs = m_actsOnMoves;
  WalkChildren([&](XWin* child) {
    // Only Lua windows keep their offsets.
    if (child->m_keepsOffsets && child->m_childOrder.empty() && !parentActs) {
      auto* window = static_cast<XWinLua*>(child);
      const RefreshKind kind = window->Kind();
      if (kind >= RefreshKind::Layout && window->m_layoutStill && window->WindowStill() &&
          window->m_stillParent == client) {
        if (kind == RefreshKind::Layout) return true;
        if (kind == RefreshKind::Sprite) {
          static_cast<XSprite*>(window)->GetSprite().Invalidate();
          return true;
        }
        if (!measurerKnown) {
          measurer = renderer != nullptr ? renderer->TextMeasurer() : nullptr;
          measurerKnown = true;
        }
        if (static_cast<XLabel*>(window)->TextStill(renderer, measurer, scale)) return true;
      }
    }
    child->Refresh();
    client = GetClientRect();
    renderer = GetRenderer();
    measurerKnown = false;
    scale = kvGUIRenderer::GetScale();
    return true;
  });
}

void XWinLua::SetColorRGB(uint32_t colour) {
  const uint32_t current = GetColour();
  const uint32_t alpha = current == static_cast<uint32_t>(kUnset) ? 0xFF000000u : (current & 0xFF000000u);
  SetColour(alpha | (colour & 0x00FFFFFFu));
}

void XWinLua::SetHint(const kvString& text) {
  m_hint = text;
  if (m_hint.empty()) {
    ModifyFlags(0, kHasHint);
  } else {
    ModifyFlags(kHasHint, 0);
  }
}

void XWinLua::ResetContent() {
  if (kvEventManager* events = kvEventManager::Instance()) events->RemoveListenerBindings(GetEventerId());
  SetActiveChild(nullptr);
  // By id: destroying one child may take others with it.
  std::vector<int32_t> doomed;
  for (const XWin* child : GetChildren()) {
    if (!child->HasFlag(kKept)) doomed.push_back(child->GetId());
  }
  for (int32_t id : doomed) {
    if (XWin* child = FindChildById(id, true)) child->Destroy();
  }
  m_marginLeft = m_marginTop = m_marginRight = m_marginBottom = 0;
  m_paddingLeft = m_paddingTop = m_paddingRight = m_paddingBottom = 0;
  m_align = kAlignNone;
  m_created = false;
  m_x = m_y = m_width = m_height = kUnset;
  ClearLayoutStill();
  NoteStillUnderMove(true);
  CheckChildrenOffsets();
}

void XWinLua::CheckChildrenOffsets() {
  const XRect client = GetClientRect();
  for (XWin* child : GetChildren()) {
    if (auto* window = dynamic_cast<XWinLua*>(child)) window->CheckOffsets(client);
  }
}

void XWinLua::PlaceEdges(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  // The subtree moves with the window's top-left corner, as MoveTo would move it (and, as there,
  // not at all by nothing where nothing below acts on that).
  const int32_t dx = Bounded(left) - m_rect.left;
  const int32_t dy = Bounded(top) - m_rect.top;
  if (dx != 0 || dy != 0 || ChildrenWatchMoves()) XWin::Offset(dx, dy);
  if (m_rect.right != Bounded(right) || m_rect.bottom != Bounded(bottom)) {
    NoteHitChange();
    NoteLookChange();
  }
  m_rect.right = Bounded(right);
  m_rect.bottom = Bounded(bottom);
}

void XWinLua::ApplyLayout(int32_t mode) {
  const XRect parent = ParentClientRect();
  const int64_t pw = std::abs(int64_t{parent.right} - parent.left);
  const int64_t ph = std::abs(int64_t{parent.bottom} - parent.top);
  const int64_t ml = m_marginLeft;
  const int64_t mt = m_marginTop;
  const int64_t mr = m_marginRight;
  const int64_t mb = m_marginBottom;
  int64_t x = m_x;
  int64_t y = m_y;
  int64_t w = m_width;
  int64_t h = m_height;
  Store(m_align, mode);

  switch (mode) {
    case kAlignClient:
    case kAlignScreen: {
      // Edges directly, against P or the whole screen; a set size is centred and keeps its size.
      int64_t originX = parent.left;
      int64_t originY = parent.top;
      int64_t spanX = pw;
      int64_t spanY = ph;
      if (mode == kAlignScreen) {
        const XRect screen = kvGUIRenderer::UnscaleRect(XWinServices::Get().GetScreenRect());
        originX = 0;
        originY = 0;
        spanX = std::abs(int64_t{screen.right} - screen.left);
        spanY = std::abs(int64_t{screen.bottom} - screen.top);
      }
      int64_t left = 0;
      int64_t right = 0;
      int64_t top = 0;
      int64_t bottom = 0;
      if (!IsSet(m_width)) {
        left = originX + ml;
        right = originX + spanX - mr;
      } else {
        left = originX + ml + Half(spanX - w) - mr;
        right = left + w;
      }
      if (!IsSet(m_height)) {
        top = originY + mt;
        bottom = originY + spanY - mb;
      } else {
        top = originY + mt + Half(spanY - h) - mb;
        bottom = top + h;
      }
      PlaceEdges(left, top, right, bottom);
      x = kUnset;
      y = kUnset;
      break;
    }
    case kAlignCenter:
      x = Half(pw - w) - mr + ml;
      y = Half(ph - h) - mb + mt;
      break;
    case kAlignLeft:
      x = ml;
      y = mt;
      h = ph - mb - mt;
      break;
    case kAlignRight:
      x = pw - mr - w;
      y = mt;
      h = ph - mb - mt;
      break;
    case kAlignTop:
      x = ml;
      y = mt;
      w = pw - mr - ml;
      break;
    case kAlignBottom:
      x = ml;
      y = ph - mb - h;
      w = pw - mr - ml;
      break;
    case kAlignLeftTop:
      x = ml;
      y = mt;
      break;
    case kAlignLeftBottom:
      x = ml;
      y = ph - mb - h;
      break;
    case kAlignRightTop:
      x = pw - mr - w;
      y = mt;
      break;
    case kAlignRightBottom:
      x = pw - mr - w;
      y = ph - mb - h;
      break;
    case kAlignWholeWidth: {
      const int64_t newWidth = pw - mr - ml;
      // Without a width to scale from, the height stays as it is.
      if (IsSet(m_width) && m_width != 0 && IsSet(m_height)) h = h * newWidth / w;
      x = ml;
      w = newWidth;
      y = Half(ph - h);
      break;
    }
    case kAlignLeftCenter:
      x = ml;
      y = Half(ph - h) - mb + mt;
      break;
    case kAlignRightCenter:
      x = pw - mr - w;
      y = Half(ph - h) - mb + mt;
      break;
    case kAlignTopCenter:
      x = Half(pw - w) - mr + ml;
      y = mt;
      break;
    case kAlignBottomCenter:
      x = Half(pw - w) - mr + ml;
      y = ph - mb - h;
      break;
    default:
      break;
  }

  // What was computed is kept, so that a later Refresh starts from it; what was not stays as it was.
  const auto keep = [](int64_t value) { return value == kUnset ? kUnset : Bounded(value); };
  Store(m_x, keep(x));
  Store(m_y, keep(y));
  Store(m_width, keep(w));
  Store(m_height, keep(h));
  if (IsSet(m_x) && IsSet(m_y)) MoveTo(Bounded(int64_t{parent.left} + m_x), Bounded(int64_t{parent.top} + m_y));
  if (IsSet(m_width) && IsSet(m_height)) SetSize(m_width, m_height);
  CheckOffsets(parent);
}

int32_t XWinLua::AlignFromName(const char* name) {
  if (name == nullptr) return -1;
  // The screen files name alignments as they always have: the value is looked up in the names
  // padded with dots to 13 characters, and the first place it occurs picks the name it falls in
  // (so "lef" is left and "ent" client). The padded text is built once from the table.
  static const std::string padded = [] {
    std::string text;
    for (const char* each : kAlignNames) {
      text += each;
      text.resize(text.size() + (kAlignNameWidth - std::string_view(each).size()), '.');
    }
    return text;
  }();
  const size_t at = padded.find(std::string_view(name));
  return at == std::string::npos ? -1 : static_cast<int32_t>(at / kAlignNameWidth);
}

uint32_t XWinLua::ColourFromValue(const variant& value) {
  const double number = value.AsDouble();
  if (number >= 0.0 && number < 4294967296.0) return static_cast<uint32_t>(number);
  if (number < 0.0 && number >= -2147483648.0) return static_cast<uint32_t>(static_cast<int32_t>(number));
  return 0;
}

kvString XWinLua::TranslateText(const char* text) {
  if (text == nullptr) return kvString();
  if (text[0] == '$') return XWinServices::Get().TranslateText(text + 1);
  return kvString::FromNarrow(text);
}

void XWinLua::InitValue(const char* givenKey, const variant& value) {
  // What a key sets is drawn: the window's kept draws go, and its parts' changes are its own.
  NoteLookChange();
  const kvLook::Owner owner(this);
  const char* key = givenKey != nullptr ? givenKey : "";
  const std::string_view name(key);
  const auto setFlag = [this](uint32_t flag, bool on) { ModifyFlags(on ? flag : 0, on ? 0 : flag); };
  const auto toInt16 = [](const variant& v) { return static_cast<int16_t>(v.AsInt()); };
  // A colour a control left unset counts as opaque white.
  const auto colour = [this] { return GetColour() == static_cast<uint32_t>(kUnset) ? 0xFFFFFFFFu : GetColour(); };
  // Whatever the key, the next refresh lays the window out again.
  ClearLayoutStill();

  if (name == "tag") {
    SetTag(value.AsInt());
  } else if (name == "left") {
    m_x = value.AsInt();
    CheckOffsets();
  } else if (name == "top") {
    m_y = value.AsInt();
    CheckOffsets();
  } else if (name == "width") {
    m_width = value.AsInt();
  } else if (name == "height") {
    m_height = value.AsInt();
  } else if (name == "visible") {
    setFlag(kVisible, value.AsInt() != 0);
  } else if (name == "disabled") {
    setFlag(kDisabled, value.AsInt() != 0);
  } else if (name == "language") {
    setFlag(kVisible, XWinServices::Get().TranslateText("APP_LANG") == kvString(value.AsWide()));
  } else if (name == "transparent") {
    setFlag(kTransparent, value.AsInt() != 0);
  } else if (name == "padding") {
    m_paddingLeft = m_paddingTop = m_paddingRight = m_paddingBottom = toInt16(value);
    CheckChildrenOffsets();
  } else if (name == "padding_left") {
    m_paddingLeft = toInt16(value);
    CheckChildrenOffsets();
  } else if (name == "padding_top") {
    m_paddingTop = toInt16(value);
    CheckChildrenOffsets();
  } else if (name == "padding_right") {
    m_paddingRight = toInt16(value);
  } else if (name == "padding_bottom") {
    m_paddingBottom = toInt16(value);
  } else if (name == "margin") {
    m_marginLeft = m_marginTop = m_marginRight = m_marginBottom = toInt16(value);
  } else if (name == "margin_left") {
    m_marginLeft = toInt16(value);
  } else if (name == "margin_top") {
    m_marginTop = toInt16(value);
  } else if (name == "margin_right") {
    m_marginRight = toInt16(value);
  } else if (name == "margin_bottom") {
    m_marginBottom = toInt16(value);
  } else if (name == "hint") {
    SetHint(TranslateText(value.AsNarrow()));
  } else if (name == "color") {
    SetColour((colour() & 0xFF000000u) | (ColourFromValue(value) & 0xFFFFFFu));
  } else if (name == "alpha") {
    const uint32_t alpha = static_cast<uint32_t>(TruncateToInt32(value.AsDouble() * 255.0)) & 0xFFu;
    SetColour((alpha << 24) | (colour() & 0xFFFFFFu));
  } else if (name == "child_align") {
    const int32_t align = AlignFromName(value.AsNarrow());
    if (align < 0) {
      kvLog::ErrorA("InitValue: Unknown key value %s - %s", key, value.AsNarrow());
    } else {
      m_align = align;
    }
  } else {
    kvLog::Error(u"InitValue: %s - Unknown parameter '%S'", GetClassName().c_str(), key);
  }
}

void XWinLua::PushLua(lua_State* state, XWinLua* window) { CLuaInitableObj::PushLua(state, window, kLuaType); }

XWinLua* XWinLua::FromLua(lua_State* state, int index) {
  return dynamic_cast<XWinLua*>(CLuaInitableObj::FromLua(state, index, kLuaType));
}

void XWinLua::OpenLua(lua_State* state) {
  // A type without functions of its own: scripts hand its values to the toolkit's functions.
  luaL_newmetatable(state, kLuaType);
  lua_pop(state, 1);
}

}  // namespace kv
