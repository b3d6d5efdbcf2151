/*
 * Makes the control that a type name in a screen file stands for. A new control type needs its own
 * comparison here.
 */
#include "ui/Multiplayer/InetControls.h"

#include <cstring>

#include "ui/Multiplayer/UIArmyTabLabel.h"
#include "ui/Multiplayer/UIInetProfileLabel.h"
#include "ui/Multiplayer/UIInetSkillLabel.h"
#include "ui/Multiplayer/UIRankScale.h"

kv::XWinLua* CreateInetControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) {
  if (std::strcmp(typeName, "UIRankScale") == 0) return new UIRankScale(parent, controlName);
  if (std::strcmp(typeName, "UIInetProfileLabel") == 0) return new UIInetProfileLabel(parent, controlName);
  if (std::strcmp(typeName, "UIInetSkillLabel") == 0) return new UIInetSkillLabel(parent, controlName);
  if (std::strcmp(typeName, "UIArmyTabLabel") == 0) return new UIArmyTabLabel(parent, controlName);
  // An unknown type is no error here; the null leaves the decision to the caller.
  return nullptr;
}
