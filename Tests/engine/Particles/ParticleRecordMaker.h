#pragma once
// Effect descriptions and their record bytes for the particle tests: an emitter description at its
// defaults with the fields a test sets, effect and LOD records around them, and raw edits of the
// bytes for hostile fixtures.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Particles/ParticleDescriptions.h"
#include "engine/Particles/ParticleRecords.h"

namespace test {

using crv::ParticleEffectDesc;
using crv::ParticleEmitterDesc;
using crv::ParticleLodEffectDesc;

inline std::unique_ptr<ParticleEmitterDesc> EmitterDesc(const char* name = "emitter (default)") {
  auto desc = std::make_unique<ParticleEmitterDesc>();
  desc->InitDefaults();
  desc->block.SetText(ParticleEmitterDesc::kName, ParticleEmitterDesc::kTextLength, name);
  return desc;
}

inline void SetFloat(ParticleEmitterDesc& desc, size_t offset, float value) { desc.block.Set<float>(offset, value); }
inline void SetInt(ParticleEmitterDesc& desc, size_t offset, int32_t value) { desc.block.Set<int32_t>(offset, value); }
inline void SetFlags(ParticleEmitterDesc& desc, uint32_t flags) {
  desc.block.Set<uint32_t>(ParticleEmitterDesc::kEmitterFlags, flags);
}

inline std::unique_ptr<ParticleEffectDesc> EffectDesc(const char* name = "effect_f", float nearDistance = 0.0f,
                                                      float farDistance = 8000.0f) {
  auto desc = std::make_unique<ParticleEffectDesc>();
  desc->InitDefaults();
  desc->block.SetText(ParticleEffectDesc::kName, 64, name);
  desc->block.Set<float>(ParticleEffectDesc::kNearDistance, nearDistance);
  desc->block.Set<float>(ParticleEffectDesc::kFarDistance, farDistance);
  return desc;
}

inline std::vector<uint8_t> EmitterRecord(const ParticleEmitterDesc& desc) {
  std::vector<uint8_t> out;
  crv::AppendEmitterRecord(desc, out);
  return out;
}
inline std::vector<uint8_t> EffectRecord(const ParticleEffectDesc& desc) {
  std::vector<uint8_t> out;
  crv::AppendEffectRecord(desc, out);
  return out;
}
inline std::vector<uint8_t> LodRecord(const ParticleLodEffectDesc& desc) {
  std::vector<uint8_t> out;
  crv::AppendLodEffectRecord(desc, out);
  return out;
}

// A LOD effect of one effect, "level", whose one emitter "smoke" makes batched particles living
// `lifetime` seconds (0: the description's own), as the effect-node tests play it.
inline std::vector<uint8_t> SmokeLodRecord(float lifetime) {
  ParticleLodEffectDesc lod;
  lod.InitDefaults();
  auto effect = EffectDesc("level");
  auto emitter = EmitterDesc("smoke");
  SetInt(*emitter, ParticleEmitterDesc::kParticleKind, ParticleEmitterDesc::kBatchedParticle);
  if (lifetime > 0.0f) {
    SetFloat(*emitter, ParticleEmitterDesc::kLifetimeMin, lifetime);
    SetFloat(*emitter, ParticleEmitterDesc::kLifetimeMax, lifetime);
  }
  effect->emitters.push_back(std::move(emitter));
  lod.effects.push_back(std::move(effect));
  return LodRecord(lod);
}

template <class T>
void Poke(std::vector<uint8_t>& bytes, size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof(T));
}
template <class T>
T Peek(const std::vector<uint8_t>& bytes, size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

inline std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace test
