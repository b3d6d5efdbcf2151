/*
 * Pulses the alpha of a sprite laid over another window and passes mouse events on to that window.
 * InitValue must have stored the target's name before onGUICreate looks it up; from then on only
 * the target's id is kept. Each event handler resolves the id again through GetTarget and does
 * nothing to the target when it gets null.
 */
#include "ui/Screens/UIFlashSprite.h"

#include <cstring>

#include "engine/Facade/corvidEng.h"
#include "zorez/Log/kvLog.h"

UIFlashSprite::UIFlashSprite(kv::XWin* parent, const kv::kvString& name) : kv::XSprite(parent, name) {}

void UIFlashSprite::InitValue(const char* key, const kv::variant& value) {
  if (std::strcmp(key, "attach") == 0) {
    m_attach = value.AsString();
  } else if (std::strcmp(key, "flash_time") == 0) {
    m_flashTime = static_cast<float>(value.AsDouble());
  } else if (std::strcmp(key, "border_size") == 0) {
    m_border = value.AsInt();
  } else if (std::strcmp(key, "color") == 0) {
    m_colour = ColourFromValue(value);
  } else {
    kv::XSprite::InitValue(key, value);
  }
}

kv::XWin* UIFlashSprite::GetTarget() const { return m_targetId >= 0 ? kv::XWin::FindById(m_targetId) : nullptr; }

void UIFlashSprite::onGUICreate() {
  kv::XWin* target = GetParent() != nullptr ? GetParent()->FindChildByName(m_attach, false) : nullptr;
  if (target == nullptr) {
    kv::kvLog::Error(u"UIInit: control not found - %s", m_attach.c_str());
    return;
  }
  m_targetId = target->GetId();
  kv::XSprite::onGUICreate();
  MoveTo(target->GetRect().left - m_border, target->GetRect().top - m_border);
}

bool UIFlashSprite::Run() {
  // The update time stands still while hidden, so the first step after showing again covers the
  // whole hidden span and usually ends at a bound.
  if (HasFlag(kVisible)) {
    const float now = corvidEngGetRealTotalTime();
    // A flash time of 0 would divide by 0: it flashes at once from bound to bound. The first
    // update goes to the upper bound, whatever the real clock's total says (it starts near 0 in a
    // fresh program, so a step from 0 would leave the frame dark at first).
    const float step = m_flashTime <= 0.0f || m_lastUpdate < 0.0f ? 1.0f : (now - m_lastUpdate) / m_flashTime;
    // With a flash time of 0.3 s, a frame of 0.03 s is a step of 0.1: rising from 0.95 gives 1.05,
    // which is clamped to 1.0, and the next frame falls to 0.9.
    m_intensity += m_rising ? step : -step;
    if (m_intensity > 1.0f) {
      m_intensity = 1.0f;
      m_rising = false;
    } else if (m_intensity < kLow) {
      m_intensity = kLow;
      m_rising = true;
    }
    // The intensity replaces the colour's own alpha in the top byte; the low bound 0.3 gives 76 of
    // 255.
    SetColour((static_cast<uint32_t>(m_intensity * 255.0f) << 24) | (m_colour & 0xFFFFFFu));
    m_lastUpdate = now;
  }
  return kv::XSprite::Run();
}

int32_t UIFlashSprite::onLeftButtonDown(kv::XPoint point) {
  if (kv::XWin* target = GetTarget()) target->onLeftButtonDown(point);
  return 0;
}

int32_t UIFlashSprite::onLeftButtonUp(kv::XPoint point) {
  // Hidden before the release is passed on, so the target's handler runs with the highlight
  // already gone.
  ModifyFlags(0, kVisible);
  if (kv::XWin* target = GetTarget()) target->onLeftButtonUp(point);
  return 0;
}

int32_t UIFlashSprite::onMouseIn() {
  if (kv::XWin* target = GetTarget()) target->onMouseIn();
  return GetParent() != nullptr ? GetParent()->onMouseIn() : 0;
}

int32_t UIFlashSprite::onMouseOut() {
  if (kv::XWin* target = GetTarget()) target->onMouseOut();
  return GetParent() != nullptr ? GetParent()->onMouseOut() : 0;
}
