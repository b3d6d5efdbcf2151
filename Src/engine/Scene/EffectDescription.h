#pragma once
// crv::EffectStage and crv::EffectDescription: one special effect as its description file lists
// it (the table `effect_description`, one stage per array index), loaded by the effects factory
// and applied by crv::Effect. The factory owns the descriptions; an effect ID is an index into
// its table.
// Rules: main thread; plain data (strings are owned and copied deeply).
#include <cstdint>
#include <string>
#include <vector>

namespace crv {

struct EffectStage {
  // Action types a stage can have (what the stage does when the effect plays).
  static constexpr int32_t kMakeThing = 0;
  static constexpr int32_t kSpinX = 1;
  static constexpr int32_t kSpinZ = 2;
  static constexpr int32_t EAT_ANIMATION_TRANSLATE = 3;
  static constexpr int32_t EAT_ANIMATION_ROTATE = 4;
  static constexpr int32_t kTilt = 5;
  static constexpr int32_t kShift = 6;
  static constexpr int32_t kApplication = 7;
  // Classes of the things action type 0 makes.
  static constexpr int32_t kTrail = 11;
  static constexpr int32_t kParticleEffect = 70;
  static constexpr int32_t kFluidParticles = 71;
  static constexpr int32_t kFluidEmitter = 72;
  static constexpr int32_t kForceField = 73;
  static constexpr int32_t kShellHole = 74;

  // A node-function code of a stage as a list of the item: 0 (no list, nothing acts) outside 1..63.
  static uint32_t listCode(int32_t code) { return code > 0 && code < 64 ? static_cast<uint32_t>(code) : 0u; }

  // The loader's defaults, before a stage's keys are read.
  float width = 0.1f;
  float lifeTime = 1.0f;
  float dieTime = 1.0f;
  int32_t actionType = 0;
  int32_t stageClass = 0;
  int32_t attachTo = 0;
  int32_t relativeTo = 0;
  int32_t stageNumber = 0;
  // The particle system's ID of sourceName once resolved; -1 until then.
  int32_t particleEffectId = -1;
  uint32_t property = 0;
  std::string sourceName;
  std::string shaderParams;
  std::string shaderName;
  int32_t groupID = -1;
  int32_t addFlag = 0;
  std::u16string param1;
  std::u16string param2;
  int32_t appEffectType = 0;
};

struct EffectDescription {
  // The name buffer's size in characters, terminator included: longer names are refused.
  static constexpr size_t kNameCapacity = 256;

  // The name it was loaded under (normally its file path), as given.
  std::u16string name;
  std::vector<EffectStage> stages;
};

}  // namespace crv
