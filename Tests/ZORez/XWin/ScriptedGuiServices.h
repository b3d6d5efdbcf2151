#pragma once
// The GUI fixture's services with screen scripts run for real: the Lua machine the test sets runs
// the toolkit's script files and strings (none set: they are ignored).
#include "tests/ZORez/XWin/GuiFixture.h"
#include "zorez/Script/kvLuaMachine.h"

namespace test {

struct ScriptedGuiServices : GuiTestServices {
  void ExecScriptFile(const kv::kvString& path) override {
    if (machine != nullptr) machine->ExecFile(path);
  }
  void ExecScriptString(const kv::kvString& script) override {
    if (machine != nullptr) machine->ExecString(script);
  }
  kv::kvLuaMachine* machine = nullptr;
};

}  // namespace test
