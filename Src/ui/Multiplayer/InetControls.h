#pragma once
// The control types of the Internet pages' screen files: "UIRankScale", "UIInetProfileLabel",
// "UIInetSkillLabel" and "UIArmyTabLabel"; null for any other type (compared exactly).
// Rules: main thread only.
#include "zorez/XWin/XWinLua.h"

kv::XWinLua* CreateInetControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName);
