#pragma once
// logic::cmd::control::ClonableControlBase: a mission-script control command that the mission
// script helper keeps a copy of (the objective attach commands), so that it can send the copy
// again after a saved game has been loaded. Abstract and never registered: no archive can name it.
// Rules: logic thread only; archives only its base part, as "BaseClass".
#include <memory>

#include "logic/Orders/ControlBase.h"

namespace logic::cmd::control {

class ClonableControlBase : public ControlBase {
 public:
  static constexpr const char* kTypeName = "class logic::cmd::control::ClonableControlBase";

  // "BaseClass" holding the ControlBase part; nothing of its own.
  void Serialize(kv::Archive& ar) override { ar.BaseClass<ControlBase>(*this); }
  void Apply(CombatState& state) override = 0;
  // A new command of the same class with every member copied and the base flag false.
  virtual std::unique_ptr<ClonableControlBase> Clone() const = 0;
};

}  // namespace logic::cmd::control
