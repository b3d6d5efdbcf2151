#include "logic/Combat/Disposition.h"

#include "logic/Combat/CombatState.h"
#include "zorez/Archive/ArchiveHolder.h"

namespace logic {

bool ReadDisposition(kv::kvStream& stream, cmd::CommandContainer<CombatState>& container) {
  container.Clear();
  ArchiveHolder holder;
  kv::Archive* ar = holder.CreateBinarySigned(kDispositionSignature);
  if (!ar || kv::LoadRoot(*ar, stream, container)) return ar != nullptr;
  container.Clear();
  return false;
}

bool ApplyDisposition(kv::kvStream& stream, CombatState& state) {
  cmd::CommandContainer<CombatState> container;
  if (!ReadDisposition(stream, container)) return false;
  container.Apply(state);
  return true;
}

bool WriteDisposition(kv::kvStream& stream, cmd::CommandContainer<CombatState>& container) {
  ArchiveHolder holder;
  kv::Archive* ar = holder.CreateBinarySigned(kDispositionSignature);
  return ar && kv::SaveRoot(*ar, stream, container);
}

}  // namespace logic
