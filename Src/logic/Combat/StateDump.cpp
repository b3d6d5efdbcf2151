#include "logic/Combat/StateDump.h"

#include <cstdint>
#include <string>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/TextArchive.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Stream/kvMemStream.h"

namespace logic {

std::unique_ptr<kv::Archive> MakeStateDumpArchive() {
  // No signature text and no member names: the smallest tagged form, written at every mismatch.
  return std::make_unique<BinaryArchive>("", 0, false);
}

bool PrintStateDump(kv::kvStream& dump, std::string& text) {
  CombatState state;
  const std::unique_ptr<kv::Archive> reader = MakeStateDumpArchive();
  // The archive may have said which item it refused; an early end of the bytes it does not report.
  if (!kv::LoadRoot(*reader, dump, state)) {
    kv::kvLog::Error(u"logic::PrintStateDump: the bytes are not a whole state dump (damaged or cut short)");
    return false;
  }
  // A dump holds one state and nothing after it: more bytes mean a damaged or another file.
  uint64_t left = 0;
  const auto* bound = dynamic_cast<const kv::BasicStreamArchive*>(reader.get());
  if (bound != nullptr && bound->BytesLeft(left) && left != 0) {
    kv::kvLog::ErrorA("logic::PrintStateDump: %llu bytes follow the state; not a state dump",
                     static_cast<unsigned long long>(left));
    return false;
  }
  kv::kvMemStream printed;
  TextArchive writer;
  if (!kv::SaveRoot(writer, printed, state)) {
    kv::kvLog::Error(u"logic::PrintStateDump: the loaded state could not be printed");
    return false;
  }
  const std::vector<uint8_t> bytes = printed.ToBytes();
  text.assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace logic
