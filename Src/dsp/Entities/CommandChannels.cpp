/*
 * Keeps a table from channel number to holding command, where a missing entry means a free
 * channel. Set and Stop interrupt the holder they displace, while Release and Forget drop entries
 * silently.
 */
#include "dsp/Entities/CommandChannels.h"

#include <algorithm>
#include <functional>

#include "dsp/Commands/CmdBase.h"

namespace dsp {

void CommandChannels::Set(int32_t channel, CmdBase* command) {
  auto it = m_Channels.find(channel);
  if (it == m_Channels.end()) {
    m_Channels.emplace(channel, command);
    return;
  }
  // The holder learns first, so that it can tell a lost channel in its next step.
  if (CmdBase* holder = it->second.get()) holder->Interrupt(channel);
  it->second = command;
}

void CommandChannels::Release(int32_t channel, CmdBase* command) {
  auto it = m_Channels.find(channel);
  // A command that has already lost the channel may still call this: the new holder stays.
  if (it != m_Channels.end() && it->second.get() == command) m_Channels.erase(it);
}

void CommandChannels::Stop(int32_t channel) {
  auto it = m_Channels.find(channel);
  if (it == m_Channels.end()) return;
  CmdBase* holder = it->second.get();
  // Erased before the interrupt, so the holder already finds its channel free.
  m_Channels.erase(it);
  if (holder) holder->Interrupt(channel);
}

CmdBase* CommandChannels::Get(int32_t channel) const {
  auto it = m_Channels.find(channel);
  return it != m_Channels.end() ? it->second.get() : nullptr;
}

CmdBase* CommandChannels::GetOtherHolder(int32_t channel, CmdBase* command) const {
  CmdBase* holder = Get(channel);
  return holder != command ? holder : nullptr;
}

void CommandChannels::Forget(std::span<CmdBase* const> sortedCommands) {
  if (sortedCommands.empty()) return;
  std::erase_if(m_Channels, [sortedCommands](const Table::value_type& entry) {
    // The span must be sorted by this same std::less order, or holders would be missed.
    return std::binary_search(sortedCommands.begin(), sortedCommands.end(), entry.second.get(), std::less<CmdBase*>());
  });
}

void CommandChannels::Serialize(kv::Archive& ar) { ar.Member("ContainerMethod(m_Channels, CrossMethod())", m_Channels); }

}  // namespace dsp
