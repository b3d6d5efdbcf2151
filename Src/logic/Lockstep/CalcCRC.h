#pragma once
// CalcCRC: the game client's checksum request, run once at the server's time as the one-shot
// logic::eval::Executer<CalcCRC> (factory key "Eval_CalcCRC"). With flag bit 0x1 it takes the
// combat state's checksum over all four parts (flags 15), leaves it with the current game client
// and queues it for the server; with only bit 0x2 (and dump_on_crc_fail above 1) it dumps the
// state instead. Archived as "m_flags".
// Rules: logic thread only.
#include <cstdint>

#include "logic/Core/Executer.h"

namespace kv {
class Archive;
}

namespace logic {
class CombatState;
}

class CalcCRC {
 public:
  static constexpr const char* kTypeName = "class CalcCRC";
  static constexpr uint32_t kFlagCalculate = 0x1;
  static constexpr uint32_t kFlagDump = 0x2;

  CalcCRC() = default;
  explicit CalcCRC(uint32_t flags) : m_flags(flags) {}

  void Run(logic::CombatState& state);
  void Serialize(kv::Archive& ar);

  uint32_t m_flags = 0;
};

template <>
inline constexpr const char* logic::eval::kExecuterTypeName<CalcCRC> = "class logic::eval::Executer<class CalcCRC>";
