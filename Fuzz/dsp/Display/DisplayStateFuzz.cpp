// The display part of a saved game as the dispatcher loads it: the queued and pending commands by
// class name, the flags, the unit entity tables with their channels (cross references to the
// commands), scratch blocks, prototype names and item controllers, the general channel storage
// and the trajectory names; the loaded state is then run for one pass and torn down.
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Controllers/ControllerRegistrations.h"
#include "dsp/Display/DisplayServices.h"
#include "fuzz/Support/FuzzTarget.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

struct Root {
  dsp::CmdDispatcher* dispatcher;
  void Serialize(kv::Archive& ar) { dispatcher->Serialize(ar); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = dsp::RegisterDisplayControllers();
  (void)registered;
  kv::kvMemStream stream(const_cast<uint8_t*>(data), static_cast<uint32_t>(size), true);
  {
    dsp::CmdDispatcher dispatcher;
    Root root{&dispatcher};
    ArchiveHolder holder;
    if (kv::LoadRoot(*holder.CreateBinary(), stream, root)) dispatcher.ProcessCommands();
  }
  dsp::CmdQueue::getInstance()->Clear();
  return 0;
}
