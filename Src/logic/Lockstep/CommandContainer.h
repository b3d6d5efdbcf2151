#pragma once
// logic::cmd::CommandContainer<P>: the protocol's packet body, an ordered list of owned commands
// of one family. It is itself a Command<P>: applying it applies and deletes each command in order
// with the same context. Archived as a uint32 count and one owned polymorphic pointer per
// command; a null element read is dropped.
// Registered as "ServerCmdContainer" (client to server) and "ClientCmdContainer" (server to
// client).
// Rules: logic thread; the client's outgoing container is also filled from the interface thread,
// under the game-client lock.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "logic/Combat/Command.h"
#include "logic/Lockstep/ProtocolContext.h"

namespace logic::cmd {

template <class P>
class CommandContainer : public Command<P> {
 public:
  static constexpr const char* kTypeName = P::kContainerTypeName;
  // Room reserved at construction.
  static constexpr size_t kReserved = 512;

  CommandContainer() { m_cmds.reserve(kReserved); }

  // Appends an owned command; null is ignored.
  void Add(std::unique_ptr<Command<P>> command) {
    if (command) m_cmds.push_back(std::move(command));
  }
  bool IsEmpty() const { return m_cmds.empty(); }
  size_t Size() const { return m_cmds.size(); }
  const Command<P>& At(size_t index) const { return *m_cmds[index]; }
  void Clear() { m_cmds.clear(); }

  void Serialize(kv::Archive& ar) override {
    ar.Member("m_cmds", m_cmds);
    if (ar.IsLoading())
      m_cmds.erase(std::remove(m_cmds.begin(), m_cmds.end(), nullptr), m_cmds.end());
  }

  // Applies each command in order, deleting it right after, then empties the list.
  void Apply(P& context) override {
    for (auto& command : m_cmds) {
      command->Apply(context);
      command.reset();
    }
    m_cmds.clear();
  }

 private:
  std::vector<std::unique_ptr<Command<P>>> m_cmds;
};

namespace protocol {
using ServerCmdContainer = CommandContainer<ServerParam>;
using ClientCmdContainer = CommandContainer<ClientParam>;
}  // namespace protocol

}  // namespace logic::cmd

