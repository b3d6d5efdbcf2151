/*
 * Loads and saves a command container as the single root object of a signed binary archive.
 * Reading and writing share one pass, so both follow the same layout; applying first reads into a
 * local container and touches the combat state only once that has succeeded.
 */
#include "logic/Combat/Disposition.h"

#include <memory>

#include "logic/Combat/CombatState.h"
#include "zorez/Archive/ArchiveHolder.h"

namespace logic {

namespace {

using Container = cmd::CommandContainer<CombatState>;

// One pass over the file's one root: the container as an owned object under its registered class
// name ("ControlCmdContainer").
bool RootPass(kv::Archive& ar, kv::kvStream& stream, bool load, std::unique_ptr<cmd::CommandBase>& root) {
  kv::Rebind(ar, stream, load);
  kv::ArchiveScope scope(ar);
  kv::Detail::SerializeItem(ar, root);
  scope.End();
  return kv::Archive::SerializeVersioned(ar) == 0;
}

}  // namespace

bool ReadDisposition(kv::kvStream& stream, cmd::CommandContainer<CombatState>& container) {
  container.Clear();
  ArchiveHolder holder;
  kv::Archive* ar = holder.CreateBinarySigned(kDispositionSignature);
  if (ar == nullptr) return false;
  std::unique_ptr<cmd::CommandBase> root;
  if (!RootPass(*ar, stream, true, root)) return false;
  // Any other class as the root is no disposition.
  auto* read = dynamic_cast<Container*>(root.get());
  if (read == nullptr) return false;
  container.TakeFrom(*read);
  return true;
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
  if (ar == nullptr) return false;
  auto owned = std::make_unique<Container>();
  Container& lent = *owned;
  // The archive pass needs a root it owns, but the container is the caller's, so its commands move
  // into a temporary one for the write.
  lent.TakeFrom(container);
  std::unique_ptr<cmd::CommandBase> root = std::move(owned);
  const bool written = RootPass(*ar, stream, false, root);
  // Runs after a failed write too: otherwise the commands would be destroyed with root and the
  // caller left without them.
  container.TakeFrom(lent);
  return written;
}

}  // namespace logic
