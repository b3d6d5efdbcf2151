/*
 * Drives one medal picture through alpha fades. Creation gives the look children their size and,
 * for a won medal, their slice of the texture; the mouse handlers then start fades on them through
 * Fade. A click sets m_selected, which keeps hovering from starting fades until Deselect clears
 * it. The owner learns of the click from the posted event and has to call Deselect itself.
 */
#include "ui/FrontEnd/UIMedalSprite.h"

#include <string_view>

#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/kvEffect.h"

UIMedalSprite::UIMedalSprite(kv::XWin* panel, const Look& look) : kv::XWinLua(panel, kv::kvString()), m_look(look) {
  m_clickEvent = RegisterEvent(kv::kvString(u"OnClick"));
}

kv::kvString UIMedalSprite::GetClassName() const { return kv::kvString(u"UIMedalSprite"); }

int32_t UIMedalSprite::GetEventId(const kv::kvString& eventName) const {
  return eventName == u"OnClick" ? m_clickEvent : kv::XWinLua::GetEventId(eventName);
}

void UIMedalSprite::InitValue(const char* key, const kv::variant& value) {
  if (std::string_view(key != nullptr ? key : "") == "change_delay") {
    const float seconds = value.AsFloat();
    m_changeDelay = seconds > 0.0f ? seconds : 0.0f;
  } else {
    kv::XWinLua::InitValue(key, value);
  }
}

void UIMedalSprite::onGUICreate() {
  SetLayoutSize(m_look.width, m_look.height);
  kv::XWinLua::onGUICreate();
  // Five characters are the least that leave a base once the last four are cut: "star.dds" gives
  // "star", and the sprite asks for "star_s.dds".
  const bool textured = m_look.awarded && m_look.texture.size() >= 5;
  const kv::kvString base(std::u16string_view(m_look.texture).substr(0, textured ? m_look.texture.size() - 4 : 0));
  int32_t column = 0;
  for (const char16_t* name : {kNormal, kHighlight, kSelected}) {
    auto* look = dynamic_cast<kv::XSprite*>(FindChildByName(kv::kvString(name), true));
    if (look == nullptr) continue;
    look->SetLayoutSize(m_look.width, m_look.height);
    look->ApplyLayout(look->GetAlign());
    // With a width of 64 and all three children present, the looks take the columns 0..64, 64..128
    // and 128..192.
    if (textured)
      look->SetSprite(kv::kvString::Format(u"texture:%s_s.dds, src-rect: %d|0|%d|%d", base.c_str(), column * m_look.width,
                                           (column + 1) * m_look.width, m_look.height));
    ++column;
  }
}

void UIMedalSprite::Fade(const char16_t* name, bool in) {
  kv::XWin* child = FindChildByName(kv::kvString(name), true);
  if (child == nullptr) return;
  // Needed for a fade out as well, which could not be seen on a hidden child.
  child->ModifyFlags(kVisible, 0);
  auto* effect = new kv::kvEffect();
  const double seconds = static_cast<double>(m_changeDelay);
  effect->Parse(in ? kv::kvString::Format(u"alpha_begin:0, alpha_end:1, duration:%f, endless:1", seconds)
                   : kv::kvString::Format(u"alpha_begin:1, alpha_end:0, duration:%f, endless:1", seconds));
  effect->Start();
  child->SetEffect(effect);
}

int32_t UIMedalSprite::onMouseIn() {
  if (m_look.awarded && !m_selected) Fade(kHighlight, true);
  return kv::XWinLua::onMouseIn();
}

int32_t UIMedalSprite::onMouseOut() {
  if (m_look.awarded && !m_selected) Fade(kHighlight, false);
  return kv::XWinLua::onMouseOut();
}

int32_t UIMedalSprite::onLeftButtonUp(kv::XPoint /*point*/) {
  if (!m_look.awarded) return 1;
  if (kv::kvEventManager* events = kv::kvEventManager::Instance(); events != nullptr && m_clickEvent != -1)
    events->PostEvent(m_clickEvent, GetEventerId(), nullptr, 0);
  Fade(kSelected, true);
  m_selected = true;
  return 1;
}

void UIMedalSprite::Deselect() {
  Fade(kSelected, false);
  // A medal clicked under the mouse still has its highlight showing, since onMouseOut starts no
  // fade while m_selected is set.
  Fade(kHighlight, false);
  m_selected = false;
}
