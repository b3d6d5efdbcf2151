#pragma once
// UIInetSkillLabel: a container around the label of a player's tactical skill
// ("txtTacticalSkill"); SetText sets the text and arranges the container around it.
// Screen file: "Data/GUI/Outgame/Multiplayer/UIInet_common.lua:InitSkillLabel".
// Rules: main thread only; a label the file did not make is logged and never used.
#include "zorez/XWin/XContainer.h"

namespace kv {
class XLabel;
}

class UIInetSkillLabel : public kv::XContainer {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UIInet_common.lua:InitSkillLabel";

  UIInetSkillLabel(kv::XWin* parent, const kv::kvString& name);

  kv::kvString GetClassName() const override;
  virtual void SetText(const kv::kvString& text);
  kv::XLabel* GetLabel() const { return m_pSkill; }

 private:
  kv::XLabel* m_pSkill = nullptr;
};
