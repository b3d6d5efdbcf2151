// A batched particle's frame: its parent's timelines, the move, and its quad into the batch.
#include <cmath>

#include "engine/Particles/PS_BatchVertex.h"
#include "engine/Particles/ParticleSettings.h"
#include "engine/Particles/tPS_Emitter.h"
#include "engine/Particles/tPS_Particle.h"
#include "engine/Particles/tPS_ShaderFx.h"
#include "engine/Particles/tPS_Shaders.h"
#include "engine/Particles/tPS_main.h"

namespace crv {
namespace {

using Desc = ParticleEmitterDesc;

PS_Corner Scaled(const crvVec3& v, float k) { return {v.x * k, v.y * k, v.z * k}; }

}  // namespace

void tPS_Particle_Fx::FrameMove(float dt, const crvVec3* /*camera*/, FrameContext* context) {
  tPS_Emitter* emitter = ParentEmitter();
  const float t = NormalisedAge();
  // Starts again at 1 each frame, so a rotation lookup that returns null leaves m_rotationSpeed
  // unscaled. m_axisSpeed and m_shaderParameter get no such reset here and keep their last value.
  m_rotationFactor = 1.0f;
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  const uint32_t flags = Flags();
  if ((flags & Desc::kSpeedTimeline) != 0) {
    if (emitter != nullptr && emitter->HasLine(tPS_Emitter::kSpeed)) {
      if (const float* v = emitter->LookupLine(tPS_Emitter::kSpeed, t)) SetSpeedScale(*v);
    } else {
      // With no emitter or no speed line, the flag is dropped so that later frames skip this test.
      // The local flags copy was taken earlier and still holds the bit.
      ClearFlags(Desc::kSpeedTimeline);
    }
  }
  if (emitter != nullptr) {
    if ((flags & Desc::kRotationSpeedTimeline) != 0) {
      if (const float* v = emitter->LookupLine(tPS_Emitter::kRotationSpeed, t)) m_rotationFactor = *v;
    }
    if ((flags & Desc::kAxisSpeedTimeline) != 0) {
      if (const float* v = emitter->LookupLine(tPS_Emitter::kAxisSpeed, t)) m_axisSpeed = *v;
    }
    if ((flags & Desc::kShaderParameterTimeline) != 0) {
      if (const float* v = emitter->LookupLine(tPS_Emitter::kShaderParameter, t)) m_shaderParameter = *v;
    }
    if ((flags & Desc::kColorTimeline) != 0) {
      if (const tRGBA* c = emitter->LookupColor(t)) {
        r = c->r;
        g = c->g;
        b = c->b;
        // The global alpha factor applies only to a colour taken from the timeline; otherwise the
        // quad stays opaque white. A key alpha of 0.8 with a factor of 1.5 gives 1.2, which is cut
        // to 1.
        a = c->a * getParticlesAlphaMultiplicator();
        if (a > 1.0f) a = 1.0f;
      }
    }
  }
  StepBase(dt);
  // Comes after StepBase, so an undrawn particle still gets its base step, while its rotation and
  // animation stand still until it is drawn again.
  if (m_shaderId < 0 || context == nullptr || (context->flags & FrameContext::kParentOutsideBand) != 0) return;
  m_rotation += dt * m_rotationSpeed * m_rotationFactor;
  if ((Options() & kAnimated) != 0) {
    Animation& anim = m_animation;
    anim.timer += dt;
    // At most one frame per update, however long the update.
    if (anim.timer > anim.frameDuration) {
      if (++anim.frame >= anim.frameCount) anim.frame = 0;
      // Subtracting rather than zeroing carries the surplus over: with a duration of 0.1 and a
      // step of 0.35, one frame passes and 0.25 stays for the following updates.
      anim.timer -= anim.frameDuration;
    }
  }
  WriteQuad(SizeFrom(emitter), *context, r, g, b, a);
}

void tPS_Particle_Fx::WriteQuad(float size, const FrameContext& context, float r, float g, float b, float a) {
  // Only the upper bound is tested here, because FrameMove has already turned negative ids away.
  if (context.shaders == nullptr || m_shaderId >= tPS_Shaders::kMaxShaders) return;
  tPS_ShaderFx* sink = context.shaders[m_shaderId];
  tPS_main* root = PS_Root();
  if (sink == nullptr || root == nullptr) return;

  crvVec3 position = Position();
  if ((Options() & kEmitterSpace) != 0 && context.world != nullptr) {
    position = PS_TransformPoint(*context.world, position);
  }

  std::array<PS_QuadCorner, 4> corners{};
  // kStretched is a bit of Flags(), unlike the Options() bits around it. Corners 0 and 2 share the
  // minus end, 1 and 3 the plus end, and the sign of size tells the two corners of an end apart.
  if ((Flags() & kStretched) != 0) {
    const PS_Corner plus = Scaled(PS_Normalised(Direction()), m_stretch);
    const PS_Corner minus{-plus.x, -plus.y, -plus.z};
    corners[0] = {size, minus, 0.0f, 0.0f};
    corners[1] = {-size, plus, 0.0f, 0.0f};
    corners[2] = {-size, minus, 0.0f, 0.0f};
    corners[3] = {size, plus, 0.0f, 0.0f};
  } else {
    const PS_CornerTable& table = (Options() & kFlatQuad) != 0 ? root->FlatCorners() : root->UprightCorners();
    const PS_Corners& entry = table.Lookup(m_rotation);
    for (size_t i = 0; i < 4; ++i) corners[i] = {size, entry[i], 0.0f, 0.0f};
  }

  float u0 = m_rect.u0, v0 = m_rect.v0, u1 = m_rect.u1, v1 = m_rect.v1;
  if ((Options() & kAnimated) != 0) {
    const Animation& anim = m_animation;
    const int32_t column = anim.frame % anim.columns;
    // Rows count from 1 because v0 is measured back from the v1 edge. With 4 columns, a rectangle
    // of 0 to 1 and frames of 0.25 by 0.25, frame 5 is column 1, row 2: u 0.25 to 0.5, v 0.5 to
    // 0.75. The column count must not be 0, as both lines divide by it.
    const int32_t row = anim.frame / anim.columns + 1;
    u0 = m_rect.u0 + static_cast<float>(column) * anim.frameWidth;
    v0 = m_rect.v1 - static_cast<float>(row) * anim.frameHeight;
    u1 = u0 + anim.frameWidth;
    v1 = v0 + anim.frameHeight;
  }
  corners[0].u = u0, corners[0].v = v0;
  corners[1].u = u1, corners[1].v = v0;
  corners[2].u = u0, corners[2].v = v1;
  corners[3].u = u1, corners[3].v = v1;

  // Straight into the locked buffer; a full batch drops the quad.
  if (uint8_t* place = sink->ReserveQuad()) PS_FillQuad(place, position, corners, m_shaderParameter, r, g, b, a);
}

}  // namespace crv
