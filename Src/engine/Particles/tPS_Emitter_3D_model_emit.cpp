// The model emitter's emission: model particles with drawn start angles and spin rates.
#include <cmath>

#include "engine/Particles/PS_Play.h"
#include "engine/Particles/PS_Random.h"
#include "engine/Particles/tPS_3D_ModelController.h"
#include "engine/Particles/tPS_EmitterVariants.h"

namespace crv {

namespace {

using Desc = ParticleEmitterDesc;

// Uniform in (centre - spread, centre + spread).
float AroundCentre(const Desc& d, size_t axis) {
  // The axes are consecutive floats, 4 bytes apart. A centre of 90 with a spread of 10 draws from
  // 80 to 100.
  const float centre = d.GetFloat(Desc::kModelAngleCentre + 4 * axis);
  const float spread = d.GetFloat(Desc::kModelAngleSpread + 4 * axis);
  return PS_RandomRange(centre - spread, centre + spread);
}

}  // namespace

tPS_Element* tPS_Emitter_3D_model::Emit() {
  const Desc& d = Description();
  const int32_t count = EmissionCount((d.Flags() & Desc::kBurst) != 0, Rate());
  if (count == 0) return nullptr;
  tPS_Element* last = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    auto* piece = new tModelAsParticleController();
    piece->SetAngles(AroundCentre(d, 0), AroundCentre(d, 1), AroundCentre(d, 2));
    const float yawRate = PS_RandomRange(d.GetFloat(Desc::kModelYawRateMin), d.GetFloat(Desc::kModelYawRateMax));
    const float pitchRate =
        PS_RandomRange(d.GetFloat(Desc::kModelPitchRateMin), d.GetFloat(Desc::kModelPitchRateMax));
    const float rollRate = PS_RandomRange(d.GetFloat(Desc::kModelRollRateMin), d.GetFloat(Desc::kModelRollRateMax));
    piece->SetRates(yawRate, pitchRate, rollRate);
    piece->SetRotationOptions(tPS_3D_ModelController::kSpinBits);
    // Until AddParticle the piece belongs to this method, so a failed model deletes it here.
    // Pieces added earlier in the burst stay, and the last of them is returned.
    if (!piece->SetModel(ModelName())) {
      delete piece;
      return last;
    }
    LaunchParticle(*piece);
    // LaunchParticle sets a spin axis on batched particles only, so the model draws its own here.
    if ((d.Flags() & Desc::kRandomSpinAxis) != 0) {
      const PS_Direction t = PS_RandomDirection();
      const float k = 1.0f / std::sqrt(3.0f);
      // The cross product is perpendicular to the diagonal (1, 1, 1): t = (1, 0) gives about (0,
      // 0.577, -0.577).
      piece->SetAxis(crvVec3{k, k, k}.cross({t.x, 0.0f, t.y}),
                     PS_RandomRange(d.GetFloat(Desc::kAxisSpeedMin), d.GetFloat(Desc::kAxisSpeedMax)));
    }
    AddParticle(piece);
    if ((d.VariantFlags() & Desc::kModelFlatOption) != 0) {
      // Added to the options read back, so the spin bits set above stay.
      piece->SetRotationOptions(piece->RotationOptions() | tPS_3D_ModelController::kRestOnGround);
    }
    if (!ModelData().empty()) {
      // Read after the launch, which has drawn the start position, so the effect begins where the
      // model does.
      const crvVec3& at = piece->Position();
      piece->SetFollower(PlayEffectRecord(ModelData().data(), ModelData().size(), at.x, at.y, at.z));
    }
    last = piece;
  }
  return last;
}

}  // namespace crv
