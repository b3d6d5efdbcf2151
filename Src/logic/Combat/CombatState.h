#pragma once
// logic::CombatState: the state of one battle, which every evaluation of the battle's evaluation
// queue runs against. Its tables, operations, serializer and checksum are not built yet: for now
// it is the object evaluations receive by reference and nothing more.
// Rules: logic thread only.

namespace logic {

class CombatState {
 public:
  static constexpr const char* kTypeName = "class logic::CombatState";
};

}  // namespace logic
