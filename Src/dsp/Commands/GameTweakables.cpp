#include "dsp/Commands/GameTweakables.h"

#include "zorez/Console/kvSmartVariable.h"

namespace dsp {
namespace {

// The record with its console variables, which refer to its fields.
struct BoundTweakables {
  GameTweakables values;
  kv::kvConsoleProxyVariable<int> dumpOnCrcFail{&values.dump_on_crc_fail, u"dump_on_crc_fail"};
  kv::kvConsoleProxyVariable<bool> useUnitPrecaching{&values.use_unit_precaching, u"use_unit_precaching"};
  kv::kvConsoleProxyVariable<int> crcInterval{&values.MP_CALCULATE_CRC_TIME, u"MP_CALCULATE_CRC_TIME"};
  kv::kvConsoleProxyVariable<bool> disableTimeAdjustment{&values.disable_gameserver_time_adjustment,
                                                         u"disable_gameserver_time_adjustment"};
};

}  // namespace

GameTweakables& GetGameTweakables() {
  static BoundTweakables tweakables;
  return tweakables.values;
}

}  // namespace dsp
