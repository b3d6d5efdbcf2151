/*
 * Fades a talking head in and out by rewriting the alpha byte of its three child windows each
 * frame. The constructor builds the children by script, remembers their ids and hides them; Run
 * then derives the fade from the wall clock and the times set in the constructor and SetHideTime.
 * Children are looked up by id at each use, so a missing one is skipped.
 */
#include "ui/Hud/UITHAllertButton.h"

#include "app/Localization/Localization.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/XWinServices.h"

namespace {

float WallClock() { return kv::XWinServices::Get().GetTimeSeconds(true); }

// Only the top byte changes: 0xFF336699 with alpha 0x40 becomes 0x40336699.
void SetAlpha(kv::XWin* window, uint32_t alpha) {
  if (window != nullptr) window->SetColour((window->GetColour() & 0x00FFFFFFu) | (alpha << 24));
}

}  // namespace

UITHAllertButton::UITHAllertButton(kv::XWin* hud) : app::TalkHeadAlertWindow(hud, kv::kvString(kName)) {
  const float now = WallClock();
  // An end time of now keeps the fade-out branch of Run closed until SetHideTime sets a later one.
  m_end = now;
  m_fadeOutStart = now - kFadeSeconds;
  m_fadeInEnd = now + kFadeSeconds;
  if (kv::UICreator::Instance().IsMainThread()) kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
  const struct {
    const char16_t* name;
    int32_t* id;
  } children[] = {{u"headLabel", &m_label}, {u"headIco", &m_icon}, {u"talkHead", &m_frame}};
  for (const auto& child : children) {
    kv::XWin* found = FindChildByName(kv::kvString(child.name), false);
    if (found == nullptr) {
      kv::kvLog::Error(u"UIInit: control not found - %s", child.name);
      break;
    }
    *child.id = found->GetId();
  }
  // Must be read before the alphas are zeroed below, because the fade-in scales up to this
  // colour's alpha.
  if (kv::XWin* frame = GetFrame()) m_frameColour = frame->GetColour();
  // Hidden until the fade-in starts; a head without all its children fades the ones it has.
  SetAlphas(0, 0);
}

kv::kvString UITHAllertButton::GetClassName() const { return kv::kvString(u"UITHAllertButton"); }

kv::XWin* UITHAllertButton::GetIcon() const { return kv::XWin::FindById(m_icon); }
kv::XWin* UITHAllertButton::GetLabel() const { return kv::XWin::FindById(m_label); }
kv::XWin* UITHAllertButton::GetFrame() const { return kv::XWin::FindById(m_frame); }

void UITHAllertButton::SetText(const kv::kvString& key) {
  m_textKey = key;
  if (auto* label = dynamic_cast<kv::XLabel*>(GetLabel())) label->SetText(app::Localize(key));
}

void UITHAllertButton::SetPicture(const kv::kvString& picture) {
  m_picture = picture;
  if (auto* icon = dynamic_cast<kv::XSprite*>(GetIcon())) icon->SetSprite(picture);
}

void UITHAllertButton::SetHideTime(float appTime) {
  m_end = appTime;
  m_fadeOutStart = appTime - kFadeSeconds;
}

void UITHAllertButton::SetAlphas(uint32_t frame, uint32_t others) {
  SetAlpha(GetFrame(), frame);
  SetAlpha(GetIcon(), others);
  SetAlpha(GetLabel(), others);
}

bool UITHAllertButton::Run() {
  const float now = WallClock();
  // A head that has not begun to appear is not faded out. Once the end time passes, or SetHideTime
  // moves it far enough ahead, this test fails and the branch below restores full alpha.
  if (m_fade > 0.0f && m_fadeOutStart < now && now < m_end) {
    m_fade = (m_end - now) / (m_end - m_fadeOutStart);
    // From the frame's present alpha each frame, so the fade-out falls off faster than linearly.
    kv::XWin* frame = GetFrame();
    const uint32_t current = frame != nullptr ? frame->GetColour() >> 24 : 255u;
    const auto alpha = static_cast<uint32_t>(m_fade * static_cast<float>(current));
    SetAlphas(alpha, alpha);
    return kv::XWinLua::Run();
  }
  if (m_fade < 1.0f) {
    // The factor 2 is one over kFadeSeconds, so the two must change together. With 0.25 s left the
    // fade is 0.5: a frame of alpha 128 gets 64, the icon and label get 127.
    m_fade = now < m_fadeInEnd ? 1.0f - (m_fadeInEnd - now) * 2.0f : 1.0f;
    if (m_fade < 0.0f) m_fade = 0.0f;
    SetAlphas(static_cast<uint32_t>(static_cast<float>(m_frameColour >> 24) * m_fade),
              static_cast<uint32_t>(m_fade * 255.0f));
  }
  return kv::XWinLua::Run();
}
