#pragma once
// The evaluation queue's archive as the fuzz target and the seed maker use it: one archive of the
// three kinds a battle is saved with, loaded into a queue that then runs on.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/EvaluationQueue.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace fuzz {

enum class QueueArchive : uint8_t { Binary = 0, SavedGame = 1, Simple = 2 };

inline kv::Archive* CreateQueueArchive(ArchiveHolder& holder, QueueArchive kind) {
  switch (kind) {
    case QueueArchive::Binary: return holder.CreateBinary();
    case QueueArchive::SavedGame: return holder.CreateBinarySigned("IVL_SAVE0001", 0, false);
    case QueueArchive::Simple: break;
  }
  return holder.CreateSimple();
}

// Loads the bytes into a fresh queue and runs it on for a game minute, whether the load held or not.
inline void LoadAndRunEvaluationQueue(QueueArchive kind, const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  ArchiveHolder holder;
  logic::CombatState state;
  logic::EvaluationQueue queue(state);
  kv::LoadRoot(*CreateQueueArchive(holder, kind), stream, queue);
  queue.RunUntil(queue.GetCurrentTime() + 60000);
}

}  // namespace fuzz
