#pragma once
// The command tree of the logic: logic::cmd::CommandBase is the root of every command, created by
// class name through kv::PatternFactory<logic::cmd::CommandBase> and archived as an owned
// polymorphic object; logic::cmd::Command<P> is a command that acts on a P (the combat state, a
// game server, a game client) through its Apply.
// Rules: a command is built, applied and deleted on one thread; it carries no data of its own.
#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"

namespace logic::cmd {

class CommandBase : public kv::UsingClassFactory<CommandBase> {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::CommandBase";

  CommandBase() = default;
  virtual ~CommandBase() = default;
  CommandBase(const CommandBase&) = delete;
  CommandBase& operator=(const CommandBase&) = delete;

  // Applies the command to the object it acts on (its class knows the type).
  virtual void Execute(void* target) = 0;
  // The command's own members, base parts first.
  virtual void Serialize(kv::Archive& ar) = 0;
};

template <class P>
class Command : public CommandBase {
 public:
  // target must be a P.
  void Execute(void* target) override { Apply(*static_cast<P*>(target)); }
  // The command's effect on the P.
  virtual void Apply(P& target) = 0;
};

}  // namespace logic::cmd
