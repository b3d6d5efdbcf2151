/*
 * Steps model pieces through their life and hands them to the render point for drawing. Each
 * FrameMove reads the emitter's timelines at the piece's normalised age, passes position and
 * direction to the follower, tests for landing, runs the base movement and finally turns the
 * model. The subclass supplies the model, the ground height and the matrix through virtual calls.
 * FrameRender only registers the piece; DrawModel later lends its matrix to the shared model.
 */
#include "engine/Particles/tPS_3D_ModelController.h"

#include <cfloat>
#include <cmath>

#include "engine/Core/EngineServices.h"
#include "engine/Particles/PS_ModelCache.h"
#include "engine/Particles/PS_RenderPoint.h"
#include "engine/Particles/PS_StateArchive.h"
#include "engine/Particles/ParticleDescriptions.h"
#include "engine/Particles/Timeline.h"
#include "engine/Particles/tPS_Emitter.h"
#include "engine/Renderer/GeometryNode.h"

namespace crv {

namespace {

using Desc = ParticleEmitterDesc;

STRIDE_FLOAT16 Scaling(float s) {
  STRIDE_FLOAT16 m;
  m.m[0] = s;
  m.m[5] = s;
  m.m[10] = s;
  m.m[15] = 1.0f;
  return m;
}

}  // namespace

// With a yaw of a quarter turn and no pitch or roll, the first row becomes (0, 0, -1) and the
// third (1, 0, 0), so the x axis turns to -z.
STRIDE_FLOAT16 PS_YawPitchRollMatrix(float yaw, float pitch, float roll) {
  const float sy = std::sin(yaw), cy = std::cos(yaw);
  const float sp = std::sin(pitch), cp = std::cos(pitch);
  const float sr = std::sin(roll), cr = std::cos(roll);
  // Rz(roll) * Rx(pitch) * Ry(yaw), written out.
  STRIDE_FLOAT16 m;
  m.m[0] = cr * cy + sr * sp * sy;
  m.m[1] = sr * cp;
  m.m[2] = sr * sp * cy - cr * sy;
  m.m[4] = cr * sp * sy - sr * cy;
  m.m[5] = cr * cp;
  m.m[6] = sr * sy + cr * sp * cy;
  m.m[8] = cp * sy;
  m.m[9] = -sp;
  m.m[10] = cp * cy;
  m.m[15] = 1.0f;
  return m;
}

// ---- tPS_3D_ModelController ----

tPS_3D_ModelController::~tPS_3D_ModelController() {
  // The slot is cleared only if it still points at this piece's field; another piece may have
  // claimed the follower since.
  if (m_follower != nullptr && m_follower->Watcher() == &m_follower) m_follower->SetWatcher(nullptr);
}

void tPS_3D_ModelController::SetFollower(tPS_Element* follower) {
  if (m_follower != nullptr && m_follower->Watcher() == &m_follower) m_follower->SetWatcher(nullptr);
  m_follower = follower;
  if (follower != nullptr) follower->SetWatcher(&m_follower);
}

float tPS_3D_ModelController::GetGroundHeight(float, float) const { return FLT_MAX; }

crvVec3 tPS_3D_ModelController::GetDisplacement(float dt) const {
  crvVec3 d = tPS_Element::GetDisplacement(dt);
  if ((Flags() & kAxisDrift) != 0) {
    // Adds to the base displacement: an axis of (0, 1, 0) with speed 4 and a dt of 0.5 raises the
    // piece by 2.
    const float k = dt * m_axisSpeed;
    d.x += m_axis.x * k;
    d.y += m_axis.y * k;
    d.z += m_axis.z * k;
  }
  return d;
}

void tPS_3D_ModelController::FrameMove(float dt, const crvVec3* camera, FrameContext* context) {
  const tPS_Emitter* parent = ParentEmitter();
  const float t = NormalisedAge();
  if ((Flags() & Desc::kColorTimeline) != 0 && parent != nullptr && parent->HasColorLine()) {
    if (const tRGBA* colour = parent->LookupColor(t)) {
      m_colour[0] = colour->r;
      m_colour[1] = colour->g;
      m_colour[2] = colour->b;
      m_colour[3] = colour->a;
    } else {
      // An empty colour line gives null; dropping the flag stops further lookups and the piece
      // keeps its last colour.
      ClearFlags(Desc::kColorTimeline);
    }
  }
  if ((Flags() & Desc::kAxisSpeedTimeline) != 0 && parent != nullptr && parent->HasLine(tPS_Emitter::kAxisSpeed)) {
    if (const float* speed = parent->LookupLine(tPS_Emitter::kAxisSpeed, t)) {
      m_axisSpeed = *speed;
    } else {
      // Unlike the colour, the axis speed does not keep its last value here: the drift stops.
      m_axisSpeed = 0.0f;
      ClearFlags(Desc::kAxisSpeedTimeline);
    }
  }
  // The colour was updated above, so a landed piece still fades, but it no longer leads its
  // follower, tests the ground or turns.
  if (m_landed != 0) {
    ClearFlags(Desc::kAxisSpeedTimeline);
    m_axisSpeed = 0.0f;
    tPS_Element::FrameMove(dt, camera, context);
    return;
  }
  if (m_follower != nullptr) {
    const crvVec3 direction = PS_Normalised(Velocity());
    m_follower->SetDirection(direction.x, direction.y, direction.z);
    // The follower gets the position held before this step's base movement.
    m_follower->SetPosition(Position().x, Position().y, Position().z);
  }
  if ((m_rotationOptions & kRestOnGround) != 0) {
    const float ground = GetGroundHeight(Position().x, Position().z);
    // With ground at 10 and the piece at 9.8, it lands and is put at 10.25. Spin, speed scale and
    // gravity are all switched off, and m_landed sends later frames through the short path above.
    if (ground >= Position().y) {
      m_rotationOptions &= ~kSpinBits;
      m_landed = 1;
      SetPosition(Position().x, ground + kRestHeight, Position().z);
      SetSpeedScale(0.0f);
      SetGravityFactor(0.0f);
      tPS_Element::FrameMove(dt, camera, context);
      return;
    }
  }
  if ((Flags() & Desc::kSpeedTimeline) != 0) {
    const float* scale = parent != nullptr ? parent->LookupLine(tPS_Emitter::kSpeed, t) : nullptr;
    // Set before the base FrameMove, so the new scale is in place for this step; a missing value
    // means a scale of 1.
    SetSpeedScale(scale != nullptr ? *scale : 1.0f);
    if (parent == nullptr || !parent->HasLine(tPS_Emitter::kSpeed)) ClearFlags(Desc::kSpeedTimeline);
  }
  tPS_Element::FrameMove(dt, camera, context);
  // Angles grow by rate times dt, so 3 radians per second over 0.02 s adds 0.06. SetOrientation is
  // called with or without spin, because it rebuilds the model matrix and so picks up the current
  // size.
  if ((m_rotationOptions & kSpinBits) != 0) {
    if ((m_rotationOptions & kSpinYaw) != 0) m_angles.x += dt * m_rates.x;
    if ((m_rotationOptions & kSpinPitch) != 0) m_angles.y += dt * m_rates.y;
    if ((m_rotationOptions & kSpinRoll) != 0) m_angles.z += dt * m_rates.z;
    SetOrientation(m_angles.x, m_angles.y, m_angles.z);
  } else {
    SetOrientation(0.0f, 0.0f, 0.0f);
  }
}

// The field order here must match Load exactly. The follower pointer is not written.
void tPS_3D_ModelController::Save(PS_StateWriter& w) {
  tPS_Particle_Base::Save(w);
  w.U8(m_landed);
  w.Vec(m_axis);
  w.F32(m_axisSpeed);
  w.Vec(m_angles);
  w.U32(m_rotationOptions);
  w.Vec(m_rates);
  for (float c : m_colour) w.F32(c);
  w.SelfMarker();
  w.PatchEnd(BlockStart() + 4);
}

bool tPS_3D_ModelController::Load(PS_StateReader& r) {
  if (!tPS_Particle_Base::Load(r)) return false;
  r.U8(m_landed);
  r.Vec(m_axis);
  r.F32(m_axisSpeed);
  r.Vec(m_angles);
  r.U32(m_rotationOptions);
  r.Vec(m_rates);
  for (float& c : m_colour) r.F32(c);
  // The results of the single reads above are not looked at; the marker and the FieldsFit check
  // decide whether the load succeeded.
  return r.Marker() && FieldsFit(r);
}

// ---- tModelAsParticleController ----

bool tModelAsParticleController::SetModel(const std::u16string& itemFile) {
  // On failure the model is null, and both FrameRender and DrawModel then do nothing.
  m_model = PS_ModelCache::GetModel(itemFile);
  if (m_model == nullptr) return false;
  m_modelMatrix = Scaling(kModelScale);
  return true;
}

void tModelAsParticleController::SetOrientation(float yaw, float pitch, float roll) {
  const STRIDE_FLOAT16 rotation = PS_YawPitchRollMatrix(yaw, pitch, roll);
  const float size = CurrentSize();
  // The whole matrix is replaced, including its translation, which is why DrawModel writes the
  // position again before each draw.
  m_modelMatrix = size != 1.0f ? Multiply(Scaling(size), rotation) : rotation;
}

float tModelAsParticleController::GetGroundHeight(float x, float z) const {
  return crv::EngineServices::callHeld<&crv::EngineServices::getPointMapHeight>(u"getPointMapHeight(x, z)", x, z);
}

void tModelAsParticleController::DrawModel(Camera1* camera, Renderer* renderer) {
  if (m_model == nullptr) return;
  m_modelMatrix.m[12] = Position().x;
  m_modelMatrix.m[13] = Position().y;
  m_modelMatrix.m[14] = Position().z;
  // The cached model is shared by every piece: it takes this piece's matrix only for the draw.
  const STRIDE_FLOAT16* placed = m_model->worldMatrix();
  m_model->setWorldMatrix(&m_modelMatrix);
  const float* colour = Colour();
  m_model->setMaterialColor(colour[0], colour[1], colour[2], colour[3]);
  m_model->renderCurrentLod(camera, renderer);
  // Puts the earlier matrix pointer back, so the cached model does not go on pointing into a piece
  // that may be destroyed.
  m_model->setWorldMatrix(placed);
}

void tModelAsParticleController::FrameRender(platform::d3d9::Device*, uint32_t) {
  // Models are drawn later, at the render point's place in the batch drawing.
  if (m_model == nullptr) return;
  // The piece registers itself on each call; without a render point it is simply not drawn.
  if (PS_renderpoint* point = PS_RenderPoint()) point->Add(this);
}

}  // namespace crv
