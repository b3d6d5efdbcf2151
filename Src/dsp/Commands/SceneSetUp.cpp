/*
 * Runs, copies and archives the commands that set up a battle's scene, and holds the process-wide
 * damage settings and night flag. The scene commands pass their work to the dispatcher's Step and
 * count as finished without one, while the console command does its work here. The settings and
 * the flag belong to no command, so no Serialize here saves them.
 */
#include "dsp/Commands/SceneSetUp.h"

#include "dsp/Commands/CmdDispatcherBase.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Settings/kvEnvironmentVariables.h"

namespace dsp::cmd {
namespace {

DamageDisplaySettings g_damageSettings;
bool g_bNightScene = false;

}  // namespace

// Returns the live object, so a reference that is kept sees the values change at the next re-read.
DamageDisplaySettings& GetDamageDisplaySettings() { return g_damageSettings; }

bool IsNightScene() { return g_bNightScene; }

bool SceneInit::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

// Each current value is passed as its own default, so a missing key keeps the last value read, not
// the initial one: if force_multiplier went from 1.0 to 2.0 at one load, a later load without the
// key leaves it at 2.0.
void ReadDamageDisplaySettings() {
  const kv::kvEnvironmentVariables* store = kv::kvEnvironmentVariables::getInstance();
  DamageDisplaySettings& s = g_damageSettings;
  s.damage_range_power_begin = store->GetFloat(u"damage_range_power_begin", s.damage_range_power_begin);
  s.damage_range_power_end = store->GetFloat(u"damage_range_power_end", s.damage_range_power_end);
  s.event_delay_after_effect_for_unit =
      store->GetInt(u"event_delay_after_effect_for_unit", s.event_delay_after_effect_for_unit);
  s.event_delay_after_effect_for_map_entity =
      store->GetInt(u"event_delay_after_effect_for_map_entity", s.event_delay_after_effect_for_map_entity);
  s.force_multiplier = store->GetFloat(u"force_multiplier", s.force_multiplier);
}

void SetNightScene(bool night) { g_bNightScene = night; }

bool ExecutionProgress::Process(CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}

CmdBase* ExecutionProgress::Clone() const {
  auto* copy = new ExecutionProgress();
  // The base's m_Bucket has to be copied by hand in each Clone here, as the copy starts from a
  // default object; a new field needs its own line too.
  copy->m_Bucket = m_Bucket;
  copy->m_bBegin = m_bBegin;
  return copy;
}

void ExecutionProgress::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_bBegin", m_bBegin);
}

CmdBase* SceneInit::Clone() const {
  auto* copy = new SceneInit();
  copy->m_Bucket = m_Bucket;
  copy->m_bPostinitMode = m_bPostinitMode;
  copy->m_wWidth = m_wWidth;
  copy->m_wHeight = m_wHeight;
  copy->m_bNightScene = m_bNightScene;
  copy->m_sLandscapePath = m_sLandscapePath;
  return copy;
}

void SceneInit::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_wWidth", m_wWidth);
  ar.Member("m_wHeight", m_wHeight);
  ar.Member("m_sLandscapePath", m_sLandscapePath);
  ar.Member("m_bPostinitMode", m_bPostinitMode);
  ar.Member("m_bNightScene", m_bNightScene);
}

bool UnitPrecaching::Process(CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}

CmdBase* UnitPrecaching::Clone() const {
  // The creator fills the copy in; the items belong to the command that made them.
  auto* copy = new UnitPrecaching(m_units);
  copy->m_Bucket = m_Bucket;
  copy->m_bFirstRun = m_bFirstRun;
  return copy;
}

void UnitPrecaching::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_bFirstRun", m_bFirstRun);
  ar.Member("m_listItemsCreated", m_listItemsCreated);
  ar.Member("m_units", m_units);
}

}  // namespace dsp::cmd

bool dspCmd_RunConsoleInAppThread::Process(dsp::CmdDispatcherBase* /*dispatcher*/) {
  // Without a console the text is dropped, and the command still counts as finished, so it is not
  // tried again.
  if (kv::kvConsole* console = kv::kvConsole::getInstance()) console->Execute(m_sCommand);
  return true;
}

dsp::CmdBase* dspCmd_RunConsoleInAppThread::Clone() const {
  auto* copy = new dspCmd_RunConsoleInAppThread();
  copy->m_Bucket = m_Bucket;
  copy->m_sCommand = m_sCommand;
  return copy;
}

void dspCmd_RunConsoleInAppThread::Serialize(kv::Archive& ar) {
  ar.BaseClass<dsp::CmdBase>(*this);
  ar.Member("m_sCommand", m_sCommand);
}
