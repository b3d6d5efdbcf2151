#pragma once
// crv::EffectsFactory: the engine's special effects. Effects are data: each description file (Lua,
// setting the table `effect_description`) lists stages, and the factory keeps every description
// it loaded in a table whose index is the effect ID used everywhere else (-1: no effect). At start
// it loads every "*.lua" below "data/SpecialEffects/descriptions/" in name order; further files
// are loaded by name on first use. It makes the effects that apply a description (crv::Effect),
// runs global effects (played at a position, without an item) for 15 seconds, caches the particle
// system's ids of the effects the stages name, and keeps the application's one effect callback
// (the sound system's). One factory per engine, published while it lives.
// Rules: main thread. Description files run in the engine's sandboxed Lua state (no io, no os;
// files only through the engine file system) under the state's lock. Names are compared ignoring
// letter case (full UTF-16 lowering), separators as written.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"
#include "engine/Scene/AnimationInstanceParams.h"
#include "engine/Scene/Effect.h"
#include "engine/Scene/EffectDescription.h"

namespace crv {

class ItemController;
class ScriptReader;

// What an effect hands the application: its application effect type, its two parameters (type 0:
// the first names a sound event) and where it plays.
struct AppEffectRecord {
  int32_t appEffectType = 0;
  const char16_t* param1 = nullptr;
  const char16_t* param2 = nullptr;
  crvVec3 position;
};
using AppEffectCallback = void (*)(const AppEffectRecord& record);

class EffectsFactory {
 public:
  static constexpr const char16_t* kDescriptionsFolder = u"data/SpecialEffects/descriptions/";
  // How long a global effect lives after its start time, in seconds of game time.
  static constexpr float kGlobalEffectLifetime = 15.0f;
  // The narrow path buffer of a description, terminator included.
  static constexpr size_t kNarrowPathCapacity = 256;

  // A global effect in flight.
  struct TimedEffect {
    Pointer<Effect> effect;
    float endTime = 0.0f;
    float nextTime = 0.0f;
  };

  // Loads every description below the folder (a file that fails is logged and left out) and
  // publishes the factory unless another one is published.
  explicit EffectsFactory(ScriptReader* scriptEngine);
  virtual ~EffectsFactory();
  EffectsFactory(const EffectsFactory&) = delete;
  EffectsFactory& operator=(const EffectsFactory&) = delete;

  // The published factory, or null.
  static EffectsFactory* instance();

  // The ID of the description loaded under the name (ignoring case), loading the file when none
  // is; with reload the file is read again into the same record. -1 when the file cannot be had.
  int32_t findByName(const char16_t* name, bool reload);
  // Null (logged) for an ID outside the table.
  EffectDescription* getDescription(int32_t id);
  size_t descriptionCount() const { return m_descriptions.size(); }

  // An effect on which start has run for the controller (none allowed); null (logged) for an ID
  // outside the table. The caller owns it.
  Pointer<Effect> createEffect(int32_t id, bool stopFlag, ItemController* controller, float time,
                               const AnimationInstanceParams* params);
  // Attaches the stages' particle effects to node 0 of the controller item's lists; false when a
  // stage found no node or the ID is outside the table.
  bool attachParticleEffects(int32_t id, ItemController* controller, int32_t flags);
  // Plays the stages' particle effects at the position; false when a stage names none.
  bool playParticleEffectsAt(int32_t id, const crvVec3& position);
  // Resolves every stage's particle effect again (the particle system reloaded its effects).
  void refreshParticleEffectIds();
  // A global effect that starts at `time` (0: now) and lives 15 seconds; null for a negative ID
  // and (logged) for one outside the table.
  Effect* playGlobalEffect(int32_t id, const crvVec3& position, const crvMat33* orientation, float time);
  // Once per frame: starts the global effects that are due and releases the expired ones.
  void update(float time);
  const std::list<TimedEffect>& timedEffects() const { return m_timedEffects; }

  // Null removes the callback.
  void setAppEffectCallback(AppEffectCallback callback) { m_appEffectCallback = callback; }
  AppEffectCallback appEffectCallback() const { return m_appEffectCallback; }

 private:
  // Runs the file and reads its stages into the record; false (logged) when the name does not fit
  // or the file sets no table.
  bool loadDescription(EffectDescription& record, const std::u16string& name);
  void readStage(EffectStage& stage, int32_t number);

  AppEffectCallback m_appEffectCallback = nullptr;
  ScriptReader* m_scriptEngine = nullptr;
  std::vector<std::unique_ptr<EffectDescription>> m_descriptions;
  std::list<TimedEffect> m_timedEffects;
};

// findByName on the published factory; -1 without one.
int32_t findEffectByName(const char16_t* name, bool reload);

// Whether two names are equal ignoring letter case, over all of UTF-16 (not only A-Z).
bool effectNamesEqual(const std::u16string& a, const std::u16string& b);

}  // namespace crv
