/*
 * Shows one award as a small picture with a hint, or nothing at all. The constructor runs the
 * screen script and binds the picture; SetAward and Clear then work through that one pointer and
 * do nothing while it is null.
 */
#include "ui/Multiplayer/UIInetAward.h"

#include "ui/Multiplayer/ChildBinder.h"
#include "ui/Multiplayer/StatTexts.h"
#include "ui/Multiplayer/TypedHintTexts.h"
#include "ui/Multiplayer/UISlotInfo.h"
#include "ui/Screens/UIHttpSprite.h"
#include "zorez/XWin/UICreator.h"

UIInetAward::UIInetAward(kv::XWin* parent, const kv::kvString& name) : kv::XWinLua(parent, name) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript), true);
  // A list places its rows without creating them: the picture is bound as soon as it exists.
  BindImage();
}

void UIInetAward::BindImage() {
  // The flag is set before the lookup, so the lookup runs once even if it finds nothing, and the
  // call from onGUICreate then returns here.
  if (m_bound) return;
  m_bound = true;
  ChildBinder(*this).Bind(m_pImage, u"sptAwardImage");
}

kv::kvString UIInetAward::GetClassName() const { return kv::kvString(u"UIInetAward"); }

void UIInetAward::onGUICreate() {
  kv::XWinLua::onGUICreate();
  BindImage();
}

void UIInetAward::SetAward(const gs::StatData::Award& award) {
  if (m_pImage == nullptr) return;
  m_pImage->SetImage(u"awards/small/" + award.ImageID);
  SetWindowShown(m_pImage, true);
  const kv::kvString awarded = LocalizedWith(u"INET_STAT_AWARD_AWARDED_DATE_TEXT", StatShortDate(award.Awarded));
  m_pImage->SetHint(inet_hint::AwardHint(u"awards/big/" + award.ImageID, award.Name, awarded, award.Description));
}

void UIInetAward::Clear() {
  if (m_pImage == nullptr) return;
  SetWindowShown(m_pImage, false);
  m_pImage->SetHint(kv::kvString());
}
