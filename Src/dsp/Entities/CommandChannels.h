#pragma once
// dsp::CommandChannels: which display command drives which aspect of a display entity. Each
// numbered channel is held by at most one command; a command that takes a held channel makes the
// holder finish (Interrupt with the channel's number). The commands are the dispatcher's, never
// the entity's: nothing here deletes one.
// Unit channels as the unit commands use them: 0 movement and placement, 1 horizontal weapon
// turning, 2 weapon elevation, 3 infantry posture, firing and death, 4 firing, 5 (only stopped),
// 6 show/hide fading.
// Rules: main thread; saved with its entity after the dispatcher's commands, so the holders
// travel as cross references to commands already read.
#include <cstdint>
#include <map>
#include <span>

#include "zorez/Archive/Archive.h"

namespace dsp {

class CmdBase;

class CommandChannels {
 public:
  static constexpr const char* kTypeName = "class dsp::CommandChannels";
  using Table = std::map<int32_t, kv::CrossPtr<CmdBase>>;

  // The command becomes the holder; a previous holder (also the same command) is interrupted
  // first with the channel's number.
  void Set(int32_t channel, CmdBase* command);
  // Frees the channel only when the command holds it.
  void Release(int32_t channel, CmdBase* command);
  // Interrupts the holder, if any, and frees the channel.
  void Stop(int32_t channel);
  // The holder, or null.
  CmdBase* Get(int32_t channel) const;
  // The holder when it is another command than `command`, else null.
  CmdBase* GetOtherHolder(int32_t channel, CmdBase* command) const;

  const Table& GetChannels() const { return m_Channels; }
  // Forgets every holder without interrupting it (the holders go with the whole display state).
  void Clear() { m_Channels.clear(); }
  // Frees, without interrupting, every channel whose holder is one of `sortedCommands` (sorted by
  // address): the dispatcher deletes them next, and no channel may go on naming a deleted command.
  void Forget(std::span<CmdBase* const> sortedCommands);

  // "ContainerMethod(m_Channels, CrossMethod())": the (channel, holder) pairs.
  void Serialize(kv::Archive& ar);

 private:
  Table m_Channels;
};

}  // namespace dsp
