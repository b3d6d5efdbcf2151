#include "logic/Game/ReplayData.h"

namespace logic {

void ReplayData::Serialize(kv::Archive& ar) {
  ar.Member("channel", channel).Member("time", time).Member("data", data);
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
