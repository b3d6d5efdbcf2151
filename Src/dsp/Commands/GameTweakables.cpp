#include "dsp/Commands/GameTweakables.h"

#include <atomic>

#include "zorez/Console/kvConsole.h"
#include "zorez/Console/kvSmartVariable.h"
#include "zorez/Log/kvLog.h"

namespace dsp {
namespace {

std::atomic<BattleRuleChangeGuard> g_battleRuleGuard{nullptr};

// A byte tweakable that the battle's rules read: shown like any console variable, changed only
// when the guard allows it.
class BattleRuleByteVariable : public kv::kvConsoleCommandProvider {
 public:
  BattleRuleByteVariable(uint8_t* value, const char16_t* name) : m_value(value), m_name(name) {
    kv::kvConsole::getInstance()->RegisterVariable(m_name, kv::console_variable::HelpText(m_name), this);
  }
  bool Execute(const kv::kvConsoleArgs& arguments) override {
    if (arguments.GetCount() != 2) {
      kv::kvLog::MessageOn(kv::kLogChannelConsole, u"The %s is '%d'\n", m_name.c_str(), static_cast<int>(*m_value));
      return true;
    }
    const BattleRuleChangeGuard guard = g_battleRuleGuard.load();
    if (guard != nullptr && guard()) {
      kv::kvLog::MessageOn(kv::kLogChannelConsole, u"The %s can't be changed in a multiplayer game.\n", m_name.c_str());
      return true;
    }
    *m_value = static_cast<uint8_t>(kv::console_variable::Read<int>(arguments.GetArg(1)));
    return true;
  }

 private:
  uint8_t* m_value;
  kv::kvString m_name;
};

// The record with its console variables, which refer to its fields.
struct BoundTweakables {
  GameTweakables values;
  kv::kvConsoleProxyVariable<int> dumpOnCrcFail{&values.dump_on_crc_fail, u"dump_on_crc_fail"};
  kv::kvConsoleProxyVariable<bool> useUnitPrecaching{&values.use_unit_precaching, u"use_unit_precaching"};
  kv::kvConsoleProxyVariable<int> crcInterval{&values.MP_CALCULATE_CRC_TIME, u"MP_CALCULATE_CRC_TIME"};
  kv::kvConsoleProxyVariable<bool> disableTimeAdjustment{&values.disable_gameserver_time_adjustment,
                                                         u"disable_gameserver_time_adjustment"};
  BattleRuleByteVariable controversialNeutral{&values.enable_cp_controversial_neutral,
                                              u"enable_cp_controversial_neutral"};
};

}  // namespace

GameTweakables& GetGameTweakables() {
  static BoundTweakables tweakables;
  return tweakables.values;
}

void SetBattleRuleChangeGuard(BattleRuleChangeGuard guard) { g_battleRuleGuard.store(guard); }

}  // namespace dsp
