// Reading an effect description: the file runs in the engine's Lua state, then its stages are
// read back by path ("effect_description/<n>/<key>"), one after another until the first missing
// index.
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>

#include "engine/Core/LogOutput.h"
#include "engine/Scene/EffectsFactory.h"
#include "engine/Core/ScriptReader.h"
#include "zorez/Text/CodePage.h"

namespace crv {

namespace {

constexpr const char* kGlobal = "effect_description";

// Truncation toward zero into the target's range; a value that is not a number gives 0.
template <class Int>
Int Truncate(float value) {
  if (!std::isfinite(value)) return 0;
  const double truncated = std::trunc(static_cast<double>(value));
  if (truncated <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  if (truncated >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  return static_cast<Int>(truncated);
}

}  // namespace

bool EffectsFactory::loadDescription(EffectDescription& record, const std::u16string& name) {
  // The record's name buffer and the narrow path hold 255 characters and bytes: a longer name is
  // refused, never cut (a cut path would run another file).
  const std::string narrow = kv::WideToNarrow(name);
  if (m_scriptEngine == nullptr || name.size() >= EffectDescription::kNameCapacity ||
      narrow.size() >= kNarrowPathCapacity || name.empty()) {
    crvLogOutputF(u"Can't parse effect description from sourceName: '%s'", name.c_str());
    return false;
  }
  std::lock_guard<ScriptReader> lock(*m_scriptEngine);
  m_scriptEngine->setGlobalNil(kGlobal);
  m_scriptEngine->ExecuteFile(narrow.c_str());
  if (!m_scriptEngine->hasGlobalTable(kGlobal)) {
    crvLogOutputF(u"Can't parse effect description from sourceName: '%s'", name.c_str());
    return false;
  }
  record.name = name;
  int32_t number = 1;
  for (;; ++number) {
    char path[64];
    std::snprintf(path, sizeof(path), "%s/%d", kGlobal, number);
    if (!m_scriptEngine->hasGlobalTable(path)) break;
    record.stages.resize(static_cast<size_t>(number));
    readStage(record.stages.back(), number);
  }
  // A reload of a file that now lists fewer stages (none included) drops the surplus.
  record.stages.resize(static_cast<size_t>(number - 1));
  return true;
}

void EffectsFactory::readStage(EffectStage& stage, int32_t number) {
  ScriptReader& vm = *m_scriptEngine;
  char prefix[64];
  std::snprintf(prefix, sizeof(prefix), "%s/%d/", kGlobal, number);
  const std::string base(prefix);
  const auto key = [&base](const char* name) { return base + name; };
  // An empty string keeps what the stage holds (nothing for a new stage, the previous text on a
  // reload).
  const auto text = [&](const char* name, const char* fallback, std::string& out) {
    std::string value = vm.getString(key(name).c_str(), fallback);
    if (!value.empty()) out = std::move(value);
  };
  const auto wide = [&](const char* name, std::u16string& out) {
    const std::string value = vm.getString(key(name).c_str(), "");
    if (!value.empty()) out = kv::NarrowToWide(value);
  };
  const auto whole = [&](const char* name, float fallback) { return Truncate<int32_t>(vm.getNumber(key(name).c_str(), fallback)); };

  text("source_name", "", stage.sourceName);
  stage.actionType = whole("action_type", 0.0f);
  stage.attachTo = whole("attach_to", 0.0f);
  stage.relativeTo = whole("relative_to", 0.0f);
  stage.stageClass = whole("class", 0.0f);
  stage.stageNumber = whole("stageNumber", 0.0f);
  stage.addFlag = whole("add_flag", 0.0f);
  stage.width = vm.getNumber(key("width").c_str(), 0.1f);
  stage.lifeTime = vm.getNumber(key("life_time").c_str(), 1.0f);
  stage.dieTime = vm.getNumber(key("die_time").c_str(), 1.0f);
  text("shaderParams", "pz_step.sdr", stage.shaderParams);
  text("shaderName", "trails.msd", stage.shaderName);
  stage.appEffectType = whole("app_effect_type", 0.0f);
  wide("param1", stage.param1);
  wide("param2", stage.param2);
  stage.property = static_cast<uint32_t>(Truncate<int64_t>(vm.getNumber(key("property").c_str(), 0.0f)));
  stage.groupID = whole("groupID", -1.0f);
}

}  // namespace crv
