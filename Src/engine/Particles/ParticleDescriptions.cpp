/*
 * Gives emitter, effect and level-of-detail descriptions their starting values and destroys an
 * emitter's timelines. The record readers call these resets before copying file bytes in and again
 * after a failure, so a default set here is also what remains when a stored block is too short to
 * reach the field. Values go in by byte offset, so the type given to Set must have the width the
 * field is read with.
 */
#include "engine/Particles/ParticleDescriptions.h"

namespace crv {

void ParticleEmitterDesc::InitDefaults() {
  // Zeroing comes first, so fields not set below, such as the delays and the wind, are 0 even when
  // a used description is reset.
  block = {};
  block.Set<int32_t>(kRecordKind, kKind);
  block.Set<int16_t>(kRecordVersion, kVersion);
  block.Set<uint32_t>(kEmitterFlags, 0);
  block.Set<int32_t>(kShaderId, -1);
  block.SetText(kName, kTextLength, "emitter (default)");
  block.Set<int32_t>(kReserved80, 1000);
  block.Set<int16_t>(kReserved84, 2);
  block.Set<float>(kLifetimeMin, 0.1f);
  block.Set<float>(kLifetimeMax, 0.1f);
  block.Set<float>(kEmissionRate, 1.0f);
  block.Set<float>(kRotationMin, 0.0f);
  block.Set<float>(kRotationMax, 6.28f);
  block.Set<float>(kRotationSpeedMin, 3.14f);
  block.Set<float>(kRotationSpeedMax, 3.14f);
  block.Set<float>(kAxisSpeedMin, 0.01f);
  block.Set<float>(kAxisSpeedMax, 1.0f);
  block.Set<float>(kShaderParameter, 1.0f);
  block.Set<int32_t>(kModelResourceId, -1);
  // The particle part.
  block.Set<int32_t>(kParticleKindRecord, 999);
  block.Set<int16_t>(kParticleVersion, 2);
  block.Set<int32_t>(kParticleReserved236, 1000);
  block.Set<int16_t>(kParticleReserved240, 2);
  block.Set<float>(kParticleLifetimeMin, 0.1f);
  block.Set<float>(kParticleLifetimeMax, 0.1f);
  block.Set<int32_t>(kParticleKind, kSpriteParticle);
  block.Set<float>(kSizeMin, 1.0f);
  block.Set<float>(kSizeMax, 2.0f);
  block.Set<float>(kSpeedMin, 1.0f);
  block.Set<float>(kSpeedMax, 2.0f);
  block.Set<int32_t>(kParticleReserved436, -1);
  block.Set<float>(kGravityMin, 1.0f);
  block.Set<int32_t>(kAnimationColumns, 1);
  block.Set<int32_t>(kAnimationRows, 1);
  block.Set<float>(kAnimationRate, 4.0f);
  block.Set<float>(kGravityMax, 1.0f);
  block.Set<float>(kVelocitySpread, 0.1f);
  block.Set<int32_t>(kReserved796, 1005);
  block.Set<int32_t>(kReserved800, 0);
  for (size_t axis = 0; axis < 3; ++axis) block.Set<float>(kModelAngleSpread + 4 * axis, 3.14f);
  for (tFloatTimeLine& line : floatLines) line.Destroy();
  colorLine.Destroy();
}

ParticleEmitterDesc::~ParticleEmitterDesc() {
  // File order puts the colour line between rotation speed and shader parameter.
  floatLines[kShaderParameterLine].Destroy();
  colorLine.Destroy();
  // The test precedes the body's use of i: from 6 it visits 5 down to 0, and the wrapped unsigned
  // value is never used as an index.
  for (size_t i = kShaderParameterLine; i-- > 0;) floatLines[i].Destroy();
}

// The emitters stay in place; a full reset also needs ClearEmitters, as ReadEffectRecord does.
void ParticleEffectDesc::InitDefaults() {
  block = {};
  block.Set<int32_t>(kRecordKind, kKind);
  block.Set<int32_t>(kRecordVersion, 2);
  block.SetText(kName, 64, "effect_f");
  block.Set<float>(kNearDistance, 0.0f);
  block.Set<float>(kFarDistance, 8000.0f);
}

// Unlike the effect's reset, this one also empties the list, destroying the effects it owns.
void ParticleLodEffectDesc::InitDefaults() {
  kind = kKind;
  version = kVersion;
  reserved = 0;
  name = {};
  name.SetText(0, kNameSize, "lod_effect_f");
  effects.clear();
}

}  // namespace crv
