// Screen files: the input is run as a screen's Lua file in a sandboxed interface state with the
// toolkit's functions, its InitUI started on a screen window, the tree laid out, drawn, laid out
// again and reset, as a screen reference from data would have it built. Under small limits (the
// settings a player's data could not raise here), the screen it built holds no more windows than
// one screen may make and nests no deeper than the limit: a file past them is a finding.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/Support/FuzzTarget.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XWinLimits.h"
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

constexpr int32_t kMaxWindows = 2000;
constexpr int32_t kMaxDepth = 48;

void SetSmallLimits() {
  static const bool set = [] {
    kv::kvEnvironmentVariables& store = kv::kvEnvironmentVariables::Instance();
    store.Set(u"gui_max_screen_windows", kv::kvString::Format(u"%d", kMaxWindows));
    store.Set(u"gui_max_window_depth", kv::kvString::Format(u"%d", kMaxDepth));
    store.Set(u"gui_max_text_length", u"65536");
    return true;
  }();
  (void)set;
}

// The windows of the subtree and its deepest level (the window itself at `depth`).
void Count(const kv::XWin& window, int32_t depth, int32_t& windows, int32_t& deepest) {
  ++windows;
  deepest = std::max(deepest, depth);
  for (const kv::XWin* child : window.GetChildren()) Count(*child, depth + 1, windows, deepest);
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
  SetSmallLimits();
  kv::UICreator::Instance().InitUI(screen, u"data/GUI/Fuzz/screen.lua");
  // A script may have destroyed its own window.
  if (kv::XWin::FindById(screen->GetId()) == screen) {
    int32_t windows = 0;
    int32_t deepest = 0;
    Count(*screen, 1, windows, deepest);
    // The screen itself and what it made; the screen has no parent here.
    if (windows > kMaxWindows + 1 || deepest > kMaxDepth) __builtin_trap();
    // Drawn without a renderer: the controls' creation, faces and captions run all the same.
    screen->onDraw();
    screen->Refresh();
    screen->ResetContent();
    screen->Destroy();
  }
  kv::XWinServices::Install(nullptr);
  return 0;
}
