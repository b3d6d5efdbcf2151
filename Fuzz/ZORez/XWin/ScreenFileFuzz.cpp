// Screen files: the input is run as a screen's Lua file in a sandboxed interface state with the
// toolkit's functions, its InitUI started on a screen window, the tree laid out, drawn, laid out
// again and reset, as a screen reference from data would have it built.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/Support/FuzzTarget.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XWinLua.h"
#include "zorez/XWin/XWinServices.h"

namespace {

// The application's script hooks over the one state; every file is the input.
struct FuzzServices : kv::XWinServices {
  kv::kvGUIRect GetScreenRect() override { return {0, 0, 1280, 800}; }
  void ExecScriptFile(const kv::kvString&) override { machine->ExecBuffer(*bytes, "=screen"); }
  void ExecScriptString(const kv::kvString& script) override { machine->ExecString(script); }
  kv::kvLuaMachine* machine = nullptr;
  const std::string* bytes = nullptr;
};

// A file may make state keepers, which write their window's state into the profile when they go:
// this process keeps its profile in its scratch folder, never in the user's.
void KeepTheProfileInTheScratchFolder() {
  static const bool moved = [] {
    const uint8_t nothing = 0;
    const std::string marker = fuzz::WriteScratchFile(&nothing, 0, ".config");
    return ::setenv("XDG_CONFIG_HOME", std::filesystem::path(marker).parent_path().c_str(), 1) == 0;
  }();
  (void)moved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KeepTheProfileInTheScratchFolder();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  kv::kvLuaMachine machine(nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface);
  kv::UICreator::OpenLua(machine.GetState());
  FuzzServices services;
  services.machine = &machine;
  services.bytes = &bytes;
  kv::XWinServices::Install(&services);
  auto* screen = new kv::XWinLua(nullptr, u"Screen");
  screen->SetSize(1280, 800);
  kv::UICreator::Instance().InitUI(screen, u"data/GUI/Fuzz/screen.lua");
  // A script may have destroyed its own window.
  if (kv::XWin::FindById(screen->GetId()) == screen) {
    // Drawn without a renderer: the controls' creation, faces and captions run all the same.
    screen->onDraw();
    screen->Refresh();
    screen->ResetContent();
    screen->Destroy();
  }
  kv::XWinServices::Install(nullptr);
  return 0;
}
