// A saved-game file read by the load: the magic, the zlib body, the description and the logic
// state that recreates a game mode by class name; whatever mode it made is ended afterwards.
#include "fuzz/Support/FuzzTarget.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/SavedGame.h"
#include "platform/System/MessageBox.h"
#include "zorez/Text/kvString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    platform::SetMessageBoxEcho(false);
    return true;
  }();
  (void)quiet;
  const std::string path = fuzz::WriteScratchFile(data, size, ".sav");
  logic::LoadGameArchive(kv::kvString::FromUtf8(path));
  if (logic::LGameBase* game = logic::GetCurrentGame()) game->Destroy();
  return 0;
}
