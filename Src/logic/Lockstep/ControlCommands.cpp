/*
 * Converts orders between command objects and byte blocks, and applies a stamped order on the
 * client: decode, record while a replay is being written, then schedule. A block must be decoded
 * with the kind it was encoded with, since the kind alone selects the archive that reads it.
 */
#include "logic/Lockstep/ControlCommands.h"

#include "logic/Game/ReplayManager.h"
#include "logic/Lockstep/ProtocolPacket.h"
#include "logic/Orders/ControlBase.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Log/kvLog.h"

namespace logic::cmd::protocol {

namespace {

// A fresh archive of the block's kind, null for an unknown kind.
kv::Archive* CreateArchive(ArchiveHolder& holder, int32_t kind) {
  if (kind == kControlSimpleArchive) return holder.CreateSimple();
  if (kind == kControlBinaryArchive) return holder.CreateBinary(0);
  return nullptr;
}

}  // namespace

bool EncodeControl(std::unique_ptr<control::ControlBase>& command, int32_t kind, std::vector<uint8_t>& block) {
  ArchiveHolder holder;
  kv::Archive* ar = CreateArchive(holder, kind);
  // Cleared before the checks, so a null command or an unknown kind leaves no bytes of an earlier
  // order behind.
  block.clear();
  return ar != nullptr && command != nullptr && EncodeOwned(*ar, command, block);
}

std::unique_ptr<control::ControlBase> DecodeControl(const std::vector<uint8_t>& block, int32_t kind,
                                                    const char* kWhere) {
  ArchiveHolder holder;
  kv::Archive* ar = CreateArchive(holder, kind);
  if (ar == nullptr) {
    kv::kvLog::ErrorA("%s: an order block of unknown archive kind %d was discarded", kWhere, kind);
    return nullptr;
  }
  return DecodeOwned<control::ControlBase>(*ar, block.data(), block.size(), kWhere);
}

void GameControl::Apply(ClientParam& context) {
  std::unique_ptr<control::ControlBase> command = DecodeControl(m_block, m_kind);
  if (!command || context.client == nullptr) return;
  // Recording must come before ScheduleControl, which takes the command away. The order is encoded
  // again as binary, so one that arrived as kind 1 is recorded as kind 0; if that fails, the order
  // is still scheduled.
  if (ReplayManager* replay = ReplayManager::Instance(); replay != nullptr && replay->IsRecording()) {
    std::vector<uint8_t> recorded;
    if (EncodeControl(command, kControlBinaryArchive, recorded))
      replay->AppendRecord(ReplayManager::kChannelOrders, m_time, std::move(recorded));
  }
  context.client->ScheduleControl(std::move(command), m_time);
}

}  // namespace logic::cmd::protocol
