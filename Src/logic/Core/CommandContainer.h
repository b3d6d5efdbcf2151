#pragma once
// logic::cmd::CommandContainer<P>: a command that carries a list of commands for a P and applies
// them in one go, in the order they were added. For the combat state it is the payload of unit
// dispositions: the interface writes a player's placement of units as one container, and the
// battle reads and applies it (Combat::ApplyDisposition). For the lock-step protocol's two
// parameters it is a packet's body and a client's outgoing list. Its archive form is the element
// count, then each command as an owned polymorphic object; no member names of its own.
// Containers come from other players, so loading bounds them before anything is made: containers
// nest at most kMaxNesting deep (a packet's body is one level, and any owned command inside a
// command runs through a container to nest again), and the outermost container read on a thread
// holds at most kMaxCommands elements in all, nested ones included. A new container reserves
// nothing: a packet of many empty containers costs only what its bytes hold.
// Rules: owned by its reader or writer, one thread (a client's outgoing list is filled under the
// game-client lock); it owns its commands.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Core/Command.h"
#include "zorez/Archive/Archive.h"

namespace logic {
class CombatState;
}

namespace logic::cmd {

namespace detail {
// The containers being loaded on this thread: how deep they nest and how many elements the
// outermost one has brought in so far.
struct ContainerLoading {
  uint32_t depth = 0;
  uint32_t elements = 0;
};
inline thread_local ContainerLoading t_containerLoading;
}  // namespace detail

// The fixed type name of a container for P: the parameter names it, except the combat state.
template <class P>
inline constexpr const char* kCommandContainerTypeName = P::kContainerTypeName;
template <>
inline constexpr const char* kCommandContainerTypeName<CombatState> =
    "class logic::cmd::CommandContainer<class logic::CombatState>";

template <class P>
class CommandContainer : public Command<P> {
 public:
  // The most a stored count may reserve at once: the list grows as commands really arrive.
  static constexpr uint32_t kReserved = 512;
  // Loading bounds (see above): nesting depth, and elements of one outermost container.
  static constexpr uint32_t kMaxNesting = 8;
  static constexpr uint32_t kMaxCommands = 16384;
  static constexpr const char* kTypeName = kCommandContainerTypeName<P>;

  CommandContainer() = default;

  // Applies each command in order and deletes it; the container is empty afterwards, so it
  // applies only once.
  void Apply(P& target) override {
    std::vector<std::unique_ptr<Command<P>>> commands = std::move(m_commands);
    m_commands.clear();
    for (auto& command : commands) {
      command->Apply(target);
      command.reset();
    }
  }
  // Deletes every command.
  void Clear() { m_commands.clear(); }
  // A new, empty container.
  CommandContainer* CreateNew() const { return new CommandContainer(); }
  // Appends a command; the container owns it. Null is ignored.
  void Add(std::unique_ptr<Command<P>> command) {
    if (command) m_commands.push_back(std::move(command));
  }
  // Appends every command of the other container, in order; the other is empty afterwards.
  void TakeFrom(CommandContainer& other) {
    for (auto& command : other.m_commands) m_commands.push_back(std::move(command));
    other.m_commands.clear();
  }
  // Hands every command over, in order; the container is empty afterwards.
  std::vector<std::unique_ptr<Command<P>>> TakeCommands() {
    std::vector<std::unique_ptr<Command<P>>> commands = std::move(m_commands);
    m_commands.clear();
    return commands;
  }
  size_t Count() const { return m_commands.size(); }
  bool IsEmpty() const { return m_commands.empty(); }
  const Command<P>& At(size_t index) const { return *m_commands[index]; }

  // Loading: the checked count, then that many commands; null ones are dropped, and one of an
  // unknown class or not for a P fails the archive, as does a container past the bounds.
  void Serialize(kv::Archive& ar) override {
    uint32_t count = static_cast<uint32_t>(m_commands.size());
    if (!kv::Detail::ContainerCount(ar, count, kv::Detail::MinElementBytes<std::unique_ptr<Command<P>>>(ar))) return;
    if (ar.IsSaving()) {
      for (auto& command : m_commands) {
        if (ar.Failed()) break;
        kv::Detail::SerializeItem(ar, command);
      }
      return;
    }
    LoadingScope loading;
    if (!loading.Admit(ar, count)) return;
    m_commands.clear();
    m_commands.reserve(std::min(count, kReserved));
    for (uint32_t i = 0; i < count && !ar.Failed(); ++i) {
      std::unique_ptr<Command<P>> command;
      kv::Detail::SerializeItem(ar, command);
      if (command && !ar.Failed()) m_commands.push_back(std::move(command));
    }
  }

 private:
  // One container's share of the loading bounds of its thread, for the time it loads.
  class LoadingScope {
   public:
    LoadingScope() : m_state(detail::t_containerLoading) {
      if (m_state.depth++ == 0) m_state.elements = 0;
    }
    ~LoadingScope() { --m_state.depth; }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;
    // Counts the elements in; false, with the archive failed, past either bound.
    bool Admit(kv::Archive& ar, uint32_t count) {
      if (m_state.depth > kMaxNesting) {
        ar.MarkFailed("logic::cmd::CommandContainer::Serialize", "command containers nested too deep");
        return false;
      }
      if (count > kMaxCommands - std::min(m_state.elements, kMaxCommands)) {
        ar.MarkFailed("logic::cmd::CommandContainer::Serialize", "too many commands in one container");
        return false;
      }
      m_state.elements += count;
      return true;
    }

   private:
    detail::ContainerLoading& m_state;
  };

  std::vector<std::unique_ptr<Command<P>>> m_commands;  // in application order
};

}  // namespace logic::cmd
