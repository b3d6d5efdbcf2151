/*
 * Turns description files into a table of effect records and runs the effects that are played
 * without an item. Lookup by name loads a missing file on the spot and appends it, so the
 * constructor fills the table simply by looking up each file it finds. Effects are handed plain
 * pointers to those records. A global effect is only queued when it is played; update starts it
 * and later drops it, so it needs update to be called regularly.
 */
#include "engine/Scene/EffectsFactory.h"

#include <algorithm>
#include <utility>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Core/Timer.h"
#include "zorez/Text/kvString.h"

namespace crv {

namespace {

EffectsFactory* g_published = nullptr;

}  // namespace

bool effectNamesEqual(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  kv::kvString lowerA(a);
  kv::kvString lowerB(b);
  return lowerA.MakeLower() == lowerB.MakeLower();
}

EffectsFactory::EffectsFactory(ScriptReader* scriptEngine) : m_scriptEngine(scriptEngine) {
  std::u16string folder(kDescriptionsFolder);
  if (!folder.empty() && (folder.back() == u'/' || folder.back() == u'\\')) folder.pop_back();
  std::vector<std::u16string> files;
  if (EngineServices::running != nullptr) EngineServices::running->findFiles(folder.c_str(), u"*.lua", files, true);
  // Name order, whatever the lister's: the IDs are then the same on every machine.
  std::sort(files.begin(), files.end());
  for (const std::u16string& file : files) {
    // Without reload, a name that differs from an earlier one only in letter case yields the
    // earlier ID, not a second record. A failed file takes no ID: if the second of three fails,
    // the third gets ID 1.
    if (findByName(file.c_str(), false) < 0) {
      crvLogOutputF(u"EffectsFactory::EffectsFactory: the effect description '%s' was left out", file.c_str());
    }
  }
  // Publishing follows loading, so instance() does not hand out this factory while its table is
  // still being filled.
  if (g_published == nullptr) g_published = this;
  m_appEffectCallback = nullptr;
}

EffectsFactory::~EffectsFactory() {
  m_descriptions.clear();
  for (TimedEffect& timed : m_timedEffects) {
    if (timed.effect) timed.effect->dispose();
  }
  m_timedEffects.clear();
  if (g_published == this) g_published = nullptr;
}

EffectsFactory* EffectsFactory::instance() { return g_published; }

int32_t EffectsFactory::findByName(const char16_t* name, bool reload) {
  if (name == nullptr) return -1;
  const std::u16string wanted(name);
  for (size_t id = 0; id < m_descriptions.size(); ++id) {
    EffectDescription* description = m_descriptions[id].get();
    if (description == nullptr || !effectNamesEqual(description->name, wanted)) continue;
    if (!reload) return static_cast<int32_t>(id);
    // A failed reload returns -1, but loadDescription gives up before it touches the record, so
    // the old stages stay in place under the old ID.
    if (!loadDescription(*description, wanted)) return -1;
    if (!description->stages.empty()) description->stages.front().particleEffectId = -1;
    return static_cast<int32_t>(id);
  }
  auto record = std::make_unique<EffectDescription>();
  if (!loadDescription(*record, wanted)) return -1;
  // Appended only once loaded, so a failure leaves no gap in the IDs. Each record has its own
  // allocation, so growing the table does not move a description that an effect points to.
  m_descriptions.push_back(std::move(record));
  return static_cast<int32_t>(m_descriptions.size() - 1);
}

EffectDescription* EffectsFactory::getDescription(int32_t id) {
  if (id < 0 || static_cast<size_t>(id) >= m_descriptions.size()) {
    crvLogOutput(u"(size_t)ID <= effectDescriptions.size()-1");
    return nullptr;
  }
  return m_descriptions[static_cast<size_t>(id)].get();
}

Pointer<Effect> EffectsFactory::createEffect(int32_t id, bool stopFlag, ItemController* controller, float time,
                                             const AnimationInstanceParams* params) {
  if (id < 0 || static_cast<size_t>(id) >= m_descriptions.size()) {
    crvLogOutput(u"(size_t)ID < effectDescriptions.size()");
    return nullptr;
  }
  Pointer<Effect> effect(new Effect());
  effect->start(id, stopFlag, m_descriptions[static_cast<size_t>(id)].get(), controller, time, params);
  return effect;
}

Effect* EffectsFactory::playGlobalEffect(int32_t id, const crvVec3& position, const crvMat33* orientation, float time) {
  if (id < 0) return nullptr;
  if (static_cast<size_t>(id) >= m_descriptions.size()) {
    crvLogOutput(u"(size_t)ID < effectDescriptions.size()");
    return nullptr;
  }
  if (time == 0.0f) time = crv::getEngineTimer()->getGameTime();
  TimedEffect timed;
  timed.effect = Pointer<Effect>(new Effect(m_descriptions[static_cast<size_t>(id)].get(), position, orientation));
  // Started at time 20, the effect is due at 20 and ends at 35.
  timed.endTime = time + kGlobalEffectLifetime;
  timed.nextTime = time;
  m_timedEffects.push_back(std::move(timed));
  // The list keeps its own reference; a caller that holds this plain pointer past the effect's
  // expiry needs a Pointer of its own.
  return m_timedEffects.back().effect.get();
}

void EffectsFactory::update(float time) {
  for (auto it = m_timedEffects.begin(); it != m_timedEffects.end();) {
    if (it->endTime <= time) {
      // The end test comes first: an effect whose whole life lies in the past never starts.
      Pointer<Effect> effect = std::move(it->effect);
      // The effect was moved out first, so it outlives its list entry and can still be told to
      // stop its spins.
      it = m_timedEffects.erase(it);
      effect->stopSpins();
      continue;
    }
    if (it->nextTime <= time) {
      // Moves the next start beyond the end, so the effect starts once: with an end at 35 the next
      // start would be 36, and the end test removes the entry before that.
      it->nextTime = it->endTime + 1.0f;
      it->effect->start(0, false, it->effect->description(), nullptr, 0.0f, nullptr);
    }
    ++it;
  }
}

int32_t findEffectByName(const char16_t* name, bool reload) {
  EffectsFactory* factory = EffectsFactory::instance();
  return factory != nullptr ? factory->findByName(name, reload) : -1;
}

}  // namespace crv
