/*
 * Builds the container from its screen script and passes text on to the label bound inside;
 * without that label SetText returns early and arranges nothing.
 */
#include "ui/Multiplayer/UIInetSkillLabel.h"

#include "ui/Multiplayer/ChildBinder.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XLabel.h"

UIInetSkillLabel::UIInetSkillLabel(kv::XWin* parent, const kv::kvString& name) : kv::XContainer(parent, name) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript), true);
  ChildBinder(*this).Bind(m_pSkill, u"txtTacticalSkill");
}

kv::kvString UIInetSkillLabel::GetClassName() const { return kv::kvString(u"UIInetSkillLabel"); }

void UIInetSkillLabel::SetText(const kv::kvString& text) {
  if (m_pSkill == nullptr) return;
  m_pSkill->SetText(text);
  Arrange();
}
