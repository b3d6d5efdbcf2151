// The saved script globals of a battle, loaded into a freshly opened state, then saved again and
// run: a save must neither crash the load nor leave code of its own to run.
#include <vector>

#include "fuzz/Support/FuzzTarget.h"
#include "fuzz/logic/Scenario/LuaStateRoot.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  fuzz::LuaStateRoot root;
  ArchiveHolder holder;
  if (kv::LoadRoot(*holder.CreateBinary(), stream, root)) {
    kv::kvMemStream again;
    kv::SaveRoot(*holder.CreateBinary(), again, root);
    root.state->ExecuteString("for k, v in pairs(_G) do local t = type(v) end", true);
  }
  return 0;
}
