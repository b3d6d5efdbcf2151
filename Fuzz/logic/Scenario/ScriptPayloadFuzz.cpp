// A HUD event payload as the sides call it: the bytes name the script function to call with the
// current helper; anything that is not a plain name must be refused without running script text.
#include <string_view>

#include "fuzz/Support/FuzzTarget.h"
#include "logic/Scenario/Script/LuaState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LuaState* state = [] {
    auto* made = new LuaState();
    made->OpenLibs();
    made->ExecuteString("calls = 0\nfunction Named(h) calls = calls + 1 end\nfunction Fails(h) error('x') end", true);
    return made;
  }();
  state->CallByName(std::string_view(reinterpret_cast<const char*>(data), size), true);
  return 0;
}
