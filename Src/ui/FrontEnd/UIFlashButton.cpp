/*
 * Drives the alpha of a sprite up and down from the frame loop and passes mouse input to the
 * window it is laid over. onGUICreate stores that window's id, and each mouse handler looks the
 * window up again through GetAttached. Run advances the pulse through Step, which shares its
 * value, direction and last time between frames.
 */
#include "ui/FrontEnd/UIFlashButton.h"

#include <string_view>

#include "app/Hooks/AppTime.h"

UIFlashButton::UIFlashButton(kv::XWin* parent, const kv::kvString& name) : kv::XSprite(parent, name) {}

kv::kvString UIFlashButton::GetClassName() const { return kv::kvString(u"UIFlashButton"); }

void UIFlashButton::onGUICreate() {
  kv::XSprite::onGUICreate();
  m_attachedId = GetParent() != nullptr ? GetParent()->GetId() : -1;
}

kv::XWin* UIFlashButton::GetAttached() const { return m_attachedId >= 0 ? kv::XWin::FindById(m_attachedId) : nullptr; }

void UIFlashButton::Step(float now) {
  // The share of a full 0 to 1 swing since the last step: 0.03 s at a flash time of 0.3 s gives
  // 0.1.
  const float delta = (now - m_lastStep) / m_flashTime;
  m_value = m_rising ? m_value + delta : m_value - delta;
  if (m_value > kHighest) {
    m_value = kHighest;
    m_rising = false;
  } else if (m_value < kLowest) {
    m_value = kLowest;
    m_rising = true;
  }
  // Truncates: the low end 0.3 gives 76. This alpha replaces the one in m_colour, so only the
  // configured red, green and blue last.
  const auto alpha = static_cast<uint32_t>(m_value * 255.0f) & 0xFFu;
  SetColour((alpha << 24) | (m_colour & 0x00FFFFFFu));
  m_lastStep = now;
}

bool UIFlashButton::Run() {
  if (HasFlag(kVisible)) Step(GetTimeSeconds(true));
  return kv::XSprite::Run();
}

int32_t UIFlashButton::onLeftButtonDown(kv::XPoint point) {
  if (kv::XWin* attached = GetAttached()) attached->onLeftButtonDown(point);
  return 1;
}

int32_t UIFlashButton::onLeftButtonUp(kv::XPoint point) {
  // Hidden before the click is forwarded, so a handler that shows the flash again is not
  // overruled.
  ModifyFlags(0, kVisible);
  if (kv::XWin* attached = GetAttached()) attached->onLeftButtonUp(point);
  return 1;
}

int32_t UIFlashButton::onMouseIn() {
  if (kv::XWin* attached = GetAttached()) attached->onMouseIn();
  kv::XWin* parent = GetParent();
  return parent != nullptr ? parent->onMouseIn() : 1;
}

int32_t UIFlashButton::onMouseOut() {
  if (kv::XWin* attached = GetAttached()) attached->onMouseOut();
  kv::XWin* parent = GetParent();
  return parent != nullptr ? parent->onMouseOut() : 1;
}

void UIFlashButton::InitValue(const char* key, const kv::variant& value) {
  const std::string_view name(key != nullptr ? key : "");
  if (name == "flash_time") {
    // A step divides by it: a time of zero or below keeps the default.
    const float seconds = value.AsFloat();
    if (seconds > 0.0f) m_flashTime = seconds;
  } else if (name == "color") {
    m_colour = ColourFromValue(value);
    SetColour(m_colour);
  } else if (name == "border_size") {
    m_borderSize = value.AsInt();
  } else if (name == "attach") {
    m_attach = value.AsString();
  } else {
    kv::XSprite::InitValue(key, value);
  }
}
