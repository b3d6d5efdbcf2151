/*
 * Draws a clickable button from five sprite faces and, in the text variant, a caption over them.
 * Values from the script are stored first; onGUICreate fills what stayed unset from the skin,
 * onSize lays the faces out, and the mouse handlers change state bits and start fades that the
 * draw methods read. A click is posted on release if the press bit is still set. SetText works out
 * the caption's position, again after a size change, and drawing only adds it to the window's
 * corner.
 */
#include "zorez/XWin/XButton.h"

#include <cstdlib>
#include <iterator>
#include <string_view>
#include <vector>

#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/XSkinManager.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvEffectualRenderer.h"

namespace kv {

// Their per-frame work and their hit tests are the window's own.
namespace {
// Evaluated once during static initialisation; && stops at the first call that returns false, so a
// later call runs only when those before it returned true.
[[maybe_unused]] const bool g_plain =
    XWin::RunsAsWindow<XButton, XTextButton>() && XWin::HitsAsWindow<XButton, XTextButton>() &&
    XWinLua::RefreshesAs<XButton, XTextButton>(XWinLua::RefreshKind::Layout) &&
    XWin::DrawsAsRecorded<XButton, XTextButton>();
}  // namespace

namespace {

// The signed sentinel reread as a colour; a script that sets exactly this value counts as having
// set none.
constexpr uint32_t kUnsetColour = static_cast<uint32_t>(XWinLua::kUnset);

int32_t WideInt(const kvString& text) { return variant::FromWide(text.c_str()).AsInt(); }

// The cell of a value in a table of 9-character cells ("left.....right...."): the first
// occurrence's position divided by 9; 0 when the value does not occur (or is empty).
int32_t CellOf(std::string_view table, const char* value) {
  // A null pointer becomes empty text and so cell 0. In the horizontal table "center" starts at
  // 18, which is cell 2; the order of the cells must match the alignment constants SetText
  // switches on.
  const std::string_view wanted(value != nullptr ? value : "");
  if (wanted.empty()) return 0;
  const size_t at = table.find(wanted);
  return at == std::string_view::npos ? 0 : static_cast<int32_t>(at / 9);
}

// Only the arithmetic shift rounds an odd negative difference down, as the placement wants.
int32_t Half(int64_t value) { return static_cast<int32_t>(value >> 1); }

}  // namespace

// ---- Region ----

XButtonRegion& XButtonRegion::operator=(const XButtonRegion& other) {
  if (this != &other) m_region.reset(other.m_region ? other.m_region->Clone() : nullptr);
  // A button's hit test reads its region.
  XWin::NoteHitChange();
  return *this;
}

// Reads the keys in any order, for example "type:circle, center:10,20, radius:5", and builds the
// shape only at the end. Numbers not given stay 0. An unknown key is skipped and its value is then
// read as the next key. A missing or unknown type leaves no region, and HitTest then accepts the
// whole window.
void XButtonRegion::Parse(const kvString& text) {
  kvString type;
  int32_t left = 0, top = 0, right = 0, bottom = 0, centreX = 0, centreY = 0, radius = 0;
  std::vector<int32_t> points;
  size_t position = 0;
  kvString key;
  kvString value;
  const auto nextValue = [&] {
    text.Tokenize(value, u", ", position);
    return WideInt(value);
  };
  for (;;) {
    text.Tokenize(key, u",: ", position);
    if (key.empty()) break;
    if (key == u"type") {
      text.Tokenize(type, u", ", position);
    } else if (key == u"left") {
      left = nextValue();
    } else if (key == u"top") {
      top = nextValue();
    } else if (key == u"right") {
      right = nextValue();
    } else if (key == u"bottom") {
      bottom = nextValue();
    } else if (key == u"center") {
      centreX = nextValue();
      centreY = nextValue();
    } else if (key == u"radius") {
      radius = nextValue();
    } else if (key == u"points") {
      for (;;) {
        text.Tokenize(value, u"{, ", position);
        if (value.empty()) break;
        // The brace may cling to the last number, as in "{0,0,10,0,10,10}", or stand alone; it is
        // removed first, and nothing is added when that leaves no text.
        const bool last = value.back() == u'}';
        if (last) value.pop_back();
        if (!value.empty()) points.push_back(WideInt(value));
        if (last) break;
      }
    }
  }
  m_region.reset();
  XWin::NoteHitChange();
  if (type == u"rect") {
    m_region = std::make_unique<XRectRegion>(top, left, right, bottom, 0);
  } else if (type == u"ellipse") {
    m_region = std::make_unique<XEllipseRegion>(top, left, right, bottom);
  } else if (type == u"circle") {
    m_region = std::make_unique<XCircleRegion>(centreX, centreY, radius);
  } else if (type == u"polygon") {
    m_region = std::make_unique<XPolygonRegion>(points);
  }
}

// ---- Button ----

XButton::XButton(XWin* parent, const kvString& name) : XWinLua(parent, name) {
  m_clickEvent = RegisterEvent(kvString(u"OnClick"));
  ModifyFlags(kTabStop | kHasEffect, 0);
  SetState(0);
}

kvString XButton::GetClassName() const { return kvString(u"XButton"); }

int32_t XButton::GetEventId(const kvString& eventName) const { return eventName == u"OnClick" ? m_clickEvent : -1; }

void XButton::InitValue(const char* givenKey, const variant& value) {
  // What a key sets is drawn: the window's kept draws go, and its parts' changes are its own.
  NoteLookChange();
  const kvLook::Owner owner(this);
  const std::string_view key(givenKey != nullptr ? givenKey : "");
  if (key == "sprite_normal") {
    m_spriteNormal.Set(value.AsString());
  } else if (key == "sprite_over") {
    m_spriteOver.Set(value.AsString());
  } else if (key == "sprite_pressed") {
    m_spritePressed.Set(value.AsString());
  } else if (key == "sprite_disabled") {
    m_spriteDisabled.Set(value.AsString());
  } else if (key == "sprite_selected") {
    m_spriteSelected.Set(value.AsString());
  } else if (key == "effect_normal") {
    m_effectNormal.Parse(value.AsString());
  } else if (key == "effect_over") {
    m_effectOver.Parse(value.AsString());
  } else if (key == "region") {
    m_region.Parse(value.AsString());
  } else if (key == "sound_over") {
    m_soundOver = value.AsString();
  } else if (key == "sound_press") {
    m_soundPress = value.AsString();
  } else {
    XWinLua::InitValue(givenKey, value);
  }
}

void XButton::Resize(int32_t width, int32_t height) {
  SetLayoutSize(width, height);
  ApplyLayout(GetAlign());
}

void XButton::onGUICreate() {
  // Each dimension is filled on its own, so a width from the script stays when only the height is
  // unset.
  if (GetWidth() == kUnset || GetHeight() == kUnset) {
    SetLayoutSize(GetWidth() == kUnset ? XSkinManager::Lookup("button_width").AsInt() : GetWidth(),
                  GetHeight() == kUnset ? XSkinManager::Lookup("button_height").AsInt() : GetHeight());
  }
  struct Face {
    kvSpriteDesc* sprite;
    const char* skinKey;
  };
  const Face faces[] = {{&m_spriteNormal, "button_sprite_normal"},
                        {&m_spriteDisabled, "button_sprite_disabled"},
                        {&m_spriteOver, "button_sprite_over"},
                        {&m_spritePressed, "button_sprite_pressed"},
                        {&m_spriteSelected, "button_sprite_selected"}};
  for (const Face& face : faces) {
    if (face.sprite->IsEmpty(u"")) face.sprite->Parse(XSkinManager::Lookup(face.skinKey).AsString());
  }
  // Starts at 1 because face 0, the normal one, is the source. It must follow the skin lookup, so
  // that only a state without a sprite from either script or skin looks like the normal face.
  for (size_t i = 1; i < std::size(faces); ++i) {
    if (faces[i].sprite->FirstNamedLayer() == nullptr) faces[i].sprite->Assign(m_spriteNormal);
  }
  XWinLua::onGUICreate();
}

void XButton::onSize() {
  kvGUIRenderer* renderer = GetRenderer();
  const int32_t width = std::abs(m_rect.left - m_rect.right);
  const int32_t height = std::abs(m_rect.top - m_rect.bottom);
  // All five are laid out, shown or not, because a state change swaps faces without a new layout.
  for (kvSpriteDesc* face : {&m_spriteNormal, &m_spriteOver, &m_spritePressed, &m_spriteDisabled, &m_spriteSelected}) {
    face->Layout(renderer, width, height);
  }
  XWinLua::onSize();
}

// A disabled button draws one face. Otherwise the selected or normal face is drawn and the pressed
// or over face goes on top of it, even after the mouse has left, as long as the fade started by
// onMouseOut runs. The fades work on a copy of the colour, so the face below keeps the plain one.
[[gnu::always_inline]] inline void XButton::DrawFaces() {
  if (!IsCreated()) onGUICreate();
  kvGUIRenderer* renderer = GetRenderer();
  const uint32_t colour = GetColour();
  if (HasFlag(kDisabled)) {
    m_spriteDisabled.DrawSimple(renderer, m_rect, colour);
  } else {
    (GetState() & kSelected ? m_spriteSelected : m_spriteNormal).DrawSimple(renderer, m_rect, colour);
    const bool pressed = (GetState() & kPressed) != 0;
    if (pressed || (GetState() & kOver) != 0 || !m_effectNormal.IsStopped()) {
      uint32_t faded = colour;
      if (!m_effectOver.IsStopped()) m_effectOver.Apply(faded);
      if (!m_effectNormal.IsStopped()) m_effectNormal.Apply(faded);
      (pressed ? m_spritePressed : m_spriteOver).DrawSimple(renderer, m_rect, faded);
    }
  }
}

void XButton::onDraw() {
  DrawFaces();
  DrawChildren();  // created above
}

// The region narrows only a hit on the button itself; a hit on a child or a miss is returned as it
// is. Region coordinates start at the window's corner: with the window at 100,50 the point 110,55
// is tested as 10,5.
XWin* XButton::HitTest(XPoint point) {
  XWin* hit = XWinLua::HitTest(point);
  if (hit != this || m_region.Get() == nullptr) return hit;
  return m_region.Contains(XPoint{point.x - m_rect.left, point.y - m_rect.top}) ? this : nullptr;
}

int32_t XButton::onMouseIn() {
  // The faces' fades are the button's own.
  const kvLook::Owner owner(this);
  SetState(GetState() | kOver);
  m_effectOver.Start(&m_effectNormal);
  if (XWinMain* root = XWinMain::GetRoot(); root != nullptr && root->GetSkinManager() != nullptr) {
    root->GetSkinManager()->PlaySkinSound("kv::XButton::onMouseIn");
  }
  // Only the button's own sound is held back when disabled; the state bit, the fade and the skin's
  // sound above come either way.
  if (!HasFlag(kDisabled) && !m_soundOver.empty()) XWinServices::Get().PlayGuiSound(m_soundOver.c_str());
  return 0;
}

int32_t XButton::onMouseOut() {
  const kvLook::Owner owner(this);
  // The press is dropped as well, so dragging off the button makes no click, even when the mouse
  // returns before the release.
  SetState(GetState() & ~(kOver | kPressed));
  m_effectNormal.Start(&m_effectOver);
  return 0;
}

int32_t XButton::onLeftButtonDown(XPoint /*point*/) {
  const kvLook::Owner owner(this);
  SetState(GetState() | kPressed);
  m_effectOver.RequestStop();
  return 0;
}

int32_t XButton::onLeftButtonUp(XPoint /*point*/) {
  // Decided before the next line clears the press bit. Disabled and muted are tested at release,
  // so a button disabled while held down does not click.
  const bool clicked = (GetState() & kPressed) != 0 && !HasFlag(kDisabled) && !HasFlag(kMuted);
  SetState(GetState() & ~kPressed);
  if (clicked) {
    // Posted: the listeners run when the queue is processed, not inside this handler.
    if (kvEventManager* events = kvEventManager::Instance(); events != nullptr && m_clickEvent != -1) {
      events->PostEvent(m_clickEvent, GetEventerId(), nullptr, 0);
    }
    if (!m_soundPress.empty()) XWinServices::Get().PlayGuiSound(m_soundPress.c_str());
  }
  return 0;
}

// ---- Text button ----

XTextButton::XTextButton(XWin* parent, const kvString& name) : XButton(parent, name) {}

kvString XTextButton::GetClassName() const { return kvString(u"XTextButton"); }

void XTextButton::InitValue(const char* givenKey, const variant& value) {
  // What a key sets is drawn: the window's kept draws go, and its parts' changes are its own.
  NoteLookChange();
  const kvLook::Owner owner(this);
  const std::string_view key(givenKey != nullptr ? givenKey : "");
  if (key == "text") {
    m_caption = TranslateText(value.AsNarrow());
  } else if (key == "text_color") {
    m_textColour = ColourFromValue(value);
  } else if (key == "text_color_over") {
    m_textColourOver = ColourFromValue(value);
  } else if (key == "text_color_disabled") {
    m_textColourDisabled = ColourFromValue(value);
  } else if (key == "text_color_active") {
    m_textColourActive = ColourFromValue(value);
  } else if (key == "text_font") {
    m_font.SetFromLua(value);
  } else if (key == "text_left") {
    m_textLeft = value.AsInt();
  } else if (key == "text_top") {
    m_textTop = value.AsInt();
  } else if (key == "text_align") {
    // The low four bits hold the horizontal cell and the next four the vertical one, each replaced
    // without touching the other: "right" with "middle" gives 1 | (2 << 4) = 0x21. Unknown words
    // fall back to left or top.
    m_alignment = (m_alignment & ~0x0F) | CellOf("left.....right....center...dimension", value.AsNarrow());
  } else if (key == "text_valign") {
    m_alignment = (m_alignment & ~0xF0) | (CellOf("top......bottom...middle...", value.AsNarrow()) << 4);
  } else {
    XButton::InitValue(givenKey, value);
  }
}

void XTextButton::onGUICreate() {
  if (m_textLeft == kUnset) m_textLeft = XSkinManager::Lookup("button_text_left").AsInt();
  if (m_textTop == kUnset) m_textTop = XSkinManager::Lookup("button_text_top").AsInt();
  if (m_textColour == kUnsetColour) m_textColour = ColourFromValue(XSkinManager::Lookup("button_text_color"));
  if (m_font.IsEmpty()) m_font.SetFromLua(XSkinManager::Lookup("button_text_font"));
  // The text colour must be settled by now, since the unset state colours copy it.
  for (uint32_t* colour : {&m_textColourOver, &m_textColourDisabled, &m_textColourActive}) {
    if (*colour == kUnsetColour) *colour = m_textColour;
  }
  XButton::onGUICreate();
  // Comes after the base, which fills in the width and height that the alignment is computed from.
  SetText(m_caption);
}

void XTextButton::SetText(const kvString& text) {
  NoteLookChange();
  const kvLook::Owner owner(this);
  m_caption = text;
  kvGUIRect measured{};
  if (kvGUIRenderer* renderer = GetRenderer()) renderer->MeasureText(m_font.Acquire(), m_caption.c_str(), measured);
  // The sums below are 64-bit so that margins from a script cannot overflow them before the casts.
  // Without a renderer the text measures 0 by 0.
  const int64_t tw = measured.right - measured.left;
  const int64_t th = measured.bottom - measured.top;
  const int64_t left = m_textLeft == kUnset ? 0 : m_textLeft;
  const int64_t top = m_textTop == kUnset ? 0 : m_textTop;
  const int64_t width = GetWidth() == kUnset ? 0 : GetWidth();
  const int64_t height = GetHeight() == kUnset ? 0 : GetHeight();
  switch (m_alignment & 0x0F) {
    // The left margin counts from the right edge here: width 200, margin 10 and text 60 give 130.
    case kRight: m_textX = static_cast<int32_t>(width - left - tw); break;
    // Text wider than the button starts left of it: width 101 and text 104 give -3, halved to -2.
    case kCenter: m_textX = Half(width - tw); break;
    // The button takes the caption's size plus a margin on both sides: text 60 by 20 with margins
    // 10 and 5 gives 80 by 30.
    case kDimension:
      m_textX = static_cast<int32_t>(left);
      Resize(static_cast<int32_t>(tw + 2 * left), static_cast<int32_t>(th + 2 * top));
      break;
    default: m_textX = static_cast<int32_t>(left); break;
  }
  // Read again because the dimension case may just have changed the height; the value taken above
  // would place the text by the old one.
  const int64_t laidOutHeight = GetHeight() == kUnset ? height : GetHeight();
  switch ((m_alignment >> 4) & 0x0F) {
    case kBottom: m_textY = static_cast<int32_t>(laidOutHeight - top - th); break;
    case kMiddle: m_textY = Half(laidOutHeight - th); break;
    default: m_textY = static_cast<int32_t>(top); break;
  }
}

void XTextButton::onSize() {
  // The font comes first because SetText measures with it.
  m_font.Recreate();
  SetText(m_caption);
  XButton::onSize();
}

[[gnu::always_inline]] inline void XTextButton::DrawCaption(kvGUIRenderer* renderer, uint32_t stateColour,
                                                            int32_t font) {
  if (renderer == nullptr) return;
  // The low 24 bits come from the caption colour and the top 8, the alpha, from the window, so the
  // text fades with its button: 0xFFFF0000 with 0x80FFFFFF gives 0x80FF0000.
  const uint32_t colour = (stateColour & 0x00FFFFFFu) | (GetColour() & 0xFF000000u);
  kvEffectualRenderer::DrawTextAtThrough(renderer, font, m_caption.c_str(), m_rect.left + m_textX, m_rect.top + m_textY,
                                         colour);
}

void XTextButton::onDraw() {
  // Most frames draw an enabled button at rest (not selected, pressed or under the mouse, no
  // fade running) without children: its normal face, composed at its size, and its caption.
  if (kvGUIRenderer* renderer = GetRenderer();
      __builtin_expect(renderer != nullptr && IsCreated() && DrawsOnlyItself() && !HasFlag(kDisabled) &&
                           (GetState() & (kSelected | kPressed | kOver)) == 0 && !m_caption.empty() &&
                           m_font.GetState() == 2 && m_effectNormal.IsStopped() && m_spriteNormal.DrawsAtOnce(m_rect),
                       1)) {
    // This must give the same picture as DrawAll: a new state or overlay added there has to be
    // excluded in the condition above, or buttons at rest will not show it.
    m_spriteNormal.DrawSteadyAt(renderer, m_rect, GetColour());
    DrawCaption(renderer, m_textColour, m_font.GetId());
    return;
  }
  DrawAll();
}

// The caption is drawn after the children, so it lies on top of them. DrawFaces goes first because
// it may create the window, which settles the caption's colours and position.
void XTextButton::DrawAll() {
  DrawFaces();
  DrawChildren();  // created above
  if (m_caption.empty()) return;
  kvGUIRenderer* renderer = GetRenderer();
  if (renderer == nullptr) return;
  uint32_t state = m_textColour;
  // Disabled beats selected, which beats over; a press has no caption colour of its own.
  if (HasFlag(kDisabled)) {
    state = m_textColourDisabled;
  } else if (GetState() & kSelected) {
    state = m_textColourActive;
  } else if (GetState() & kOver) {
    state = m_textColourOver;
  }
  DrawCaption(renderer, state, m_font.Acquire());
}

}  // namespace kv
