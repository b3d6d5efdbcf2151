/*
 * Builds the single tweakables record together with the console variables that write into it, and
 * hands out references to both. The first call of either getter constructs everything, which also
 * registers the byte variable with the console. Most variables write straight to their atomic,
 * while the battle-rule byte first asks the installed guard.
 */
#include "dsp/Commands/GameTweakables.h"

#include <atomic>

#include "zorez/Console/kvConsole.h"
#include "zorez/Console/kvSmartVariable.h"
#include "zorez/Log/kvLog.h"

namespace dsp {
namespace {

// Atomic, so the guard can be installed or replaced while a console command reads it. Null means
// no restriction.
std::atomic<BattleRuleChangeGuard> g_battleRuleGuard{nullptr};

// A byte tweakable that the battle's rules read: shown like any console variable, changed only
// when the guard allows it.
class BattleRuleByteVariable : public kv::kvConsoleCommandProvider {
 public:
  BattleRuleByteVariable(RelaxedAtomic<uint8_t>* value, const char16_t* name) : m_value(value), m_name(name) {
    // The console is given this object's address, so the object must stay in place while it is
    // registered; as part of the static record it does.
    kv::kvConsole::getInstance()->RegisterVariable(m_name, kv::console_variable::HelpText(m_name), this);
  }
  bool Execute(const kv::kvConsoleArgs& arguments) override {
    // The count includes the variable's name, so only a name with exactly one value is a change.
    // Anything else prints the current value.
    if (arguments.GetCount() != 2) {
      kv::kvLog::MessageOn(kv::kLogChannelConsole, u"The %s is '%d'\n", m_name.c_str(), static_cast<int>(m_value->load()));
      return true;
    }
    // Loaded once into a local, so the pointer tested is also the one called, even if the guard is
    // replaced in between.
    const BattleRuleChangeGuard guard = g_battleRuleGuard.load();
    if (guard != nullptr && guard()) {
      kv::kvLog::MessageOn(kv::kLogChannelConsole, u"The %s can't be changed in a multiplayer game.\n", m_name.c_str());
      return true;
    }
    // The number is cut to a byte: 256 stores 0 and -1 stores 255.
    m_value->store(static_cast<uint8_t>(kv::console_variable::Read<int>(arguments.GetArg(1))));
    return true;
  }

 private:
  RelaxedAtomic<uint8_t>* m_value;
  kv::kvString m_name;
};

template <class T>
using Proxy = kv::kvConsoleProxyVariable<T>;

// The record with its console variables, which refer to its fields, and the display commands'
// variables.
struct BoundTweakables {
  // Must stay the first member: members are built in declaration order and the variables below
  // take addresses inside it. It is also destroyed last.
  GameTweakables values;
  Proxy<bool> disableTimeAdjustment{values.disable_gameserver_time_adjustment.get(),
                                    u"disable_gameserver_time_adjustment"};
  Proxy<bool> ignoreCommands{values.ignore_all_dsp_commands.get(), u"ignore_all_dsp_commands"};
  Proxy<bool> useUnitPrecaching{values.use_unit_precaching.get(), u"use_unit_precaching"};
  BattleRuleByteVariable controversialNeutral{&values.enable_cp_controversial_neutral,
                                              u"enable_cp_controversial_neutral"};
  Proxy<int> fancyMode{values.FANCY_MODE.get(), u"FANCY_MODE"};
  Proxy<int> fancyModeTime{values.FANCY_MODE_TIME.get(), u"FANCY_MODE_TIME"};
  Proxy<int> swappedMouseButtons{values.PERVERTED_MOUSE_BUTTONS.get(), u"PERVERTED_MOUSE_BUTTONS"};
  Proxy<int> zoomType{values.cam_zoom_type.get(), u"cam_zoom_type"};
  Proxy<int> crcInterval{values.MP_CALCULATE_CRC_TIME.get(), u"MP_CALCULATE_CRC_TIME"};
  Proxy<int> dumpOnCrcFail{values.dump_on_crc_fail.get(), u"dump_on_crc_fail"};
  Proxy<int> phantomTimeToSticky{values.phantom_time_to_sticky.get(), u"phantom_time_to_sticky"};
  Proxy<bool> effects{values.effects.get(), u"effects"};
  Proxy<int> maxInfantryInPhysics{values.MaxInfantryInPhysics.get(), u"MaxInfantryInPhysics"};
  DisplayCommandVariables commandVariables;
};

static_assert(std::atomic<int32_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                  std::atomic<uint8_t>::is_always_lock_free,
              "the console-bound tweakables are read without a lock");

BoundTweakables& Bound() {
  // A function-local static is constructed once, on the first call, even if several threads arrive
  // together.
  static BoundTweakables tweakables;
  return tweakables;
}

}  // namespace

GameTweakables& GetGameTweakables() { return Bound().values; }

DisplayCommandVariables& GetDisplayCommandVariables() { return Bound().commandVariables; }

void SetBattleRuleChangeGuard(BattleRuleChangeGuard guard) { g_battleRuleGuard.store(guard); }

}  // namespace dsp
