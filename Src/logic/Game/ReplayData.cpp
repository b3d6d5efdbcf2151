#include "logic/Game/ReplayData.h"

namespace logic {

namespace {

// Whether reading an item took one from the record: the record's item counter moved. A tagged
// format leaves it where it was when the item stands in another form (it is then put back).
class TakenCheck {
 public:
  explicit TakenCheck(const kv::Archive& ar) : m_node(ar.CurrentNode()), m_before(m_node ? m_node->nextOrdinal : 0) {}
  bool Taken() const { return m_node == nullptr || m_node->nextOrdinal != m_before; }

 private:
  const kv::ArchiveNode* m_node;
  uint8_t m_before;
};

}  // namespace

void ReplayData::Serialize(kv::Archive& ar) {
  // Three unnamed items: channel, time and the bytes as one bare binary content (tag, 4-byte
  // count, bytes), so that the record is the record's items and nothing else.
  if (ar.IsSaving()) {
    ar.Unnamed(channel).Unnamed(time);
    if (!ar.Failed()) kv::Detail::SerializeBytes(ar, data);
    return;
  }
  // Recordings made before named their members: each value stood first in a member node of its
  // own, and the bytes in a value class. The channel reads alike in both forms; the time tells
  // them apart, as only the unnamed form has it as the record's second item.
  ar.Unnamed(channel);
  const TakenCheck timeRead(ar);
  ar.Unnamed(time);
  if (ar.Failed()) return;
  if (!timeRead.Taken() && ar.CanSkipItems()) {
    ar.MemberNode("time", time);
    if (!ar.Failed()) ar.MemberNode("data", data);
    return;
  }
  kv::Detail::SerializeBytes(ar, data);
}

void ReplayInfo::Clear() {
  flag = false;
  folder = 0;
  endReported = false;
  file.Close();
  channels.clear();
}

ChannelInfo* ReplayInfo::FindChannel(int32_t channel) const {
  if (channel < 0 || static_cast<size_t>(channel) >= channels.size()) return nullptr;
  return channels[static_cast<size_t>(channel)].get();
}

}  // namespace logic
