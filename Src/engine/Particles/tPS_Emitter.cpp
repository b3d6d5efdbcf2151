/*
 * Sets an emitter up from a description or from another emitter, places and aims it by a matrix,
 * and looks after the particles it has made. Random ranges for the emitter itself are drawn once
 * during set-up, while those for its particles are kept as ranges. Timelines are copied into the
 * emitter, and flag bits record which ones exist; each particle takes those bits when it is added.
 * Particles read the emitter's timelines, so the particle list is emptied before the timelines are
 * replaced or destroyed.
 */
#include "engine/Particles/tPS_Emitter.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/Core/LogOutput.h"
#include "engine/Particles/PS_Globals.h"
#include "engine/Particles/PS_Random.h"
#include "engine/Particles/ParticleRecords.h"
#include "engine/Particles/tPS_EmitterVariants.h"
#include "engine/Particles/tPS_Particle.h"
#include "engine/Particles/tPS_main.h"

namespace crv {
namespace {

using Desc = ParticleEmitterDesc;

// The flag bit of each timeline an emitter keeps, in tPS_Emitter::Line order.
constexpr uint32_t kLineFlags[tPS_Emitter::kFloatLineCount] = {
    Desc::kSizeTimeline, Desc::kSpeedTimeline, Desc::kAxisSpeedTimeline, Desc::kRotationSpeedTimeline,
    Desc::kShaderParameterTimeline};
// The description's timeline of each.
constexpr size_t kDescLines[tPS_Emitter::kFloatLineCount] = {Desc::kSizeLine, Desc::kSpeedLine, Desc::kAxisSpeedLine,
                                                             Desc::kRotationSpeedLine, Desc::kShaderParameterLine};

crvVec3 Row(const D3DXMATRIX& m, int row) { return {m.m[row][0], m.m[row][1], m.m[row][2]}; }

template <class Line>
std::unique_ptr<Line> CopyOf(const Line& line) {
  auto copy = std::make_unique<Line>();
  copy->SetKeys(line.Count(), line.Times(), line.Values());
  return copy;
}

}  // namespace

crvVec3 PS_TransformPoint(const D3DXMATRIX& m, const crvVec3& p) {
  return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
          p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
          p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

crvVec3 PS_Normalised(const crvVec3& v) {
  const float length = std::sqrt(v.dot(v));
  return length > 0.0f ? v * (1.0f / length) : v;
}

// The result is an angle in radians that is 0 for +z, pi/2 for -x, pi for -z and -pi/2 for +x. It
// is not reduced to one turn: (1, 0, 1) has z = 0.707 and acos = pi/4, which gives 7pi/4, the same
// heading as -pi/4. A vertical or zero direction has no horizontal part and ends up as pi.
float PS_HeadingOf(const crvVec3& direction) {
  constexpr float kPi = std::numbers::pi_v<float>;
  const crvVec3 flat = PS_Normalised({direction.x, 0.0f, direction.z});
  const float x = flat.x, z = flat.z;
  if (z == 0.0f && x > 0.0f) return -kPi / 2.0f;
  if (z == 0.0f && x < 0.0f) return kPi / 2.0f;
  if (x == 0.0f) return z > 0.0f ? 0.0f : kPi;
  if (x < 0.0f) return std::acos(z);
  if (z < 0.0f) return -std::acos(z);
  return 2.0f * kPi - std::acos(z);
}

tPS_Emitter::tPS_Emitter(int32_t classCode) : tPS_Element(classCode), m_desc(std::make_unique<ParticleEmitterDesc>()) {
  m_desc->InitDefaults();
  SetFlags(kIsEmitter);
}

// The timelines are declared after the particle list and so are destroyed before it. Clearing the
// list here keeps particles from outliving the timelines they read.
tPS_Emitter::~tPS_Emitter() { m_particles.Clear(); }

void tPS_Emitter::ApplyDescription(const ParticleEmitterDesc& desc) {
  CopyEmitterDesc(desc, *m_desc);
  // Delay and lifetime are drawn anew on each call, so two emitters of one description can start
  // and end at different times.
  SetDelay(PS_RandomRange(desc.GetFloat(Desc::kDelayMin), desc.GetFloat(Desc::kDelayMax)));
  SetLifetime(PS_RandomRange(desc.GetFloat(Desc::kLifetimeMin), desc.GetFloat(Desc::kLifetimeMax)));
  SetVelocity({});
  const crvVec3 offset{desc.GetFloat(Desc::kOffset), desc.GetFloat(Desc::kOffset + 4),
                       desc.GetFloat(Desc::kOffset + 8)};
  // The offset serves as the position until a matrix arrives; the copy in LocalOffset is what
  // SetWorldMatrix transforms.
  tPS_Element::SetPosition(offset.x, offset.y, offset.z);
  SetLocalOffset(offset);
  m_rate = desc.GetFloat(Desc::kEmissionRate);
  m_spread = desc.GetFloat(Desc::kVelocitySpread);
  m_textureName = std::string(desc.TextureFile());
  m_speedMin = desc.GetFloat(Desc::kSpeedMin);
  m_speedMax = desc.GetFloat(Desc::kSpeedMax);
  m_sizeMin = desc.GetFloat(Desc::kSizeMin);
  // Kept as minimum and width: sizes from 0.2 to 0.5 are stored as 0.2 and 0.3.
  m_sizeRange = desc.GetFloat(Desc::kSizeMax) - m_sizeMin;
  m_lifeMin = desc.GetFloat(Desc::kParticleLifetimeMin);
  m_lifeMax = desc.GetFloat(Desc::kParticleLifetimeMax);
  m_emissionDirection = {0.0f, 1.0f, 0.0f};
  SetWindFactor(0.0f);

  const uint32_t flags = desc.Flags();
  // With no velocity, wind or gravity the base step leaves the emitter where it was placed. The
  // direction bits are copied to the element because SetWorldMatrix tests them there.
  SetFlags(kNoGravity | (flags & kDirectionFromMatrix));
  // SetDirection is this class's override, so these calls set the emission direction. The Y bit
  // wins when both bits are set, as it does in SetWorldMatrix.
  if ((flags & Desc::kDirectionFromMatrixCross) != 0 && (flags & Desc::kDirectionFromMatrixY) == 0) {
    SetDirection(1.0f, 0.0f, 0.0f);
  } else {
    SetDirection(0.0f, 1.0f, 0.0f);
  }
  for (size_t i = 0; i < kFloatLineCount; ++i) {
    const tFloatTimeLine& line = desc.floatLines[kDescLines[i]];
    // A timeline with fewer than two keys is left out and its flag is not set, so lookups answer
    // null.
    if ((flags & kLineFlags[i]) != 0 && line.Count() > 1) {
      m_lines[i] = CopyOf(line);
      SetFlags(kLineFlags[i]);
    }
  }
  if ((flags & Desc::kColorTimeline) != 0 && desc.colorLine.Count() > 1) {
    m_colorLine = CopyOf(desc.colorLine);
    SetFlags(Desc::kColorTimeline);
  }
  m_particleKind = desc.ParticleKind();
  m_shaderId = desc.ShaderId();
  // The shader is registered by its file names when the description gives no id; an emitter
  // without a particle kind needs none.
  if (m_shaderId < 0 && m_particleKind != Desc::kNoParticle) {
    const std::u16string shader = toWideTemp(std::string(desc.ShaderFile()).c_str());
    const std::u16string texture = toWideTemp(std::string(desc.TextureFile()).c_str());
    m_shaderId = PS_RegisterShader(shader.c_str(), texture.c_str());
  }
}

void tPS_Emitter::CopyLines(const tPS_Emitter& source) {
  for (size_t i = 0; i < kFloatLineCount; ++i) {
    m_lines[i].reset();
    // Both the line and its flag are required, so a line that the source has switched off is not
    // taken over.
    if (source.m_lines[i] && (source.Flags() & kLineFlags[i]) != 0) {
      m_lines[i] = CopyOf(*source.m_lines[i]);
      SetFlags(kLineFlags[i]);
    }
  }
  m_colorLine.reset();
  if (source.m_colorLine && (source.Flags() & Desc::kColorTimeline) != 0) {
    m_colorLine = CopyOf(*source.m_colorLine);
    SetFlags(Desc::kColorTimeline);
  }
}

void tPS_Emitter::CopyParametersFrom(const tPS_Emitter& source) {
  // Copying from itself would drop its own particles, and CopyLines would reset each line before
  // reading it.
  if (&source == this) return;
  m_particles.Clear();
  CopyEmitterDesc(*source.m_desc, *m_desc);
  m_shaderId = source.m_shaderId;
  m_rate = source.m_rate;
  m_countdown = source.m_countdown;
  m_emissionDirection = source.m_emissionDirection;
  m_spread = source.m_spread;
  m_reserved = source.m_reserved;
  m_particleKind = source.m_particleKind;
  m_textureName = source.m_textureName;
  m_speedMin = source.m_speedMin;
  m_speedMax = source.m_speedMax;
  m_sizeMin = source.m_sizeMin;
  m_sizeRange = source.m_sizeRange;
  m_lifeMin = source.m_lifeMin;
  m_lifeMax = source.m_lifeMax;
  SetWindFactor(source.WindFactor());
  SetGravityFactor(source.GravityFactor());
  // These are the source's present values, not new draws: a 2 s delay that has run down to 0.5 s
  // is copied as 0.5 s.
  SetDelay(source.Delay());
  SetLifetime(source.Lifetime());
  SetLocalOffset(source.LocalOffset());
  CopyLines(source);
  m_world = source.m_world;
  m_matrixValid = source.m_matrixValid;
  m_lastSpawn = source.m_lastSpawn;
  SetFlags(source.Flags() & kDirectionFromMatrix);
}

void tPS_Emitter::AddParticle(tPS_Element* particle) {
  if (particle == nullptr) return;
  m_particles.Append(particle);
  particle->SetFlags(Flags() & kTimelineBits);
  particle->SetParent(this);
}

void tPS_Emitter::Kill() {
  // StepBase calls this on each update after expiry. While particles remain the emitter is expired
  // but not killed, so IsFinished stays false and its list does not delete it.
  if (m_particles.Empty()) tPS_Element::Kill();
}

void tPS_Emitter::SetDirection(float x, float y, float z) { m_emissionDirection = {x, y, z}; }

void tPS_Emitter::SetFlag(uint32_t mask, bool on) {
  if (on) {
    SetFlags(mask);
  } else {
    ClearFlags(mask);
  }
}

void tPS_Emitter::FrameRender(platform::d3d9::Device* device, uint32_t param) {
  if ((Flags() & kOutsideBand) == 0) m_particles.FrameRender(device, param);
}

void tPS_Emitter::InvalidateDeviceObjects() { m_particles.InvalidateDeviceObjects(); }

void tPS_Emitter::RestoreDeviceObjects(platform::d3d9::Device* device) { m_particles.RestoreDeviceObjects(device); }

int32_t tPS_Emitter::GetParticleCount() const { return static_cast<int32_t>(m_particles.Size()); }

intptr_t tPS_Emitter::RegisterInBrowser(const PS_BrowserCallback& callback, intptr_t parent) {
  // The label lives in this local string, so its pointer is good only until the callback returns.
  const std::u16string name = toWideTemp(std::string(m_desc->Name()).c_str());
  return callback(parent, 0x12, name.c_str(), this);
}

void tPS_Emitter::SetWorldMatrix(const D3DXMATRIX& matrix) {
  ClearFlags(kLocalOffsetOrPlaced);
  m_world = matrix;
  m_matrixValid = true;
  // An offset of (0, 1, 0) under an unrotated, unscaled matrix with translation (10, 0, 5) puts
  // the emitter at (10, 1, 5).
  const crvVec3 p = PS_TransformPoint(matrix, LocalOffset());
  tPS_Element::SetPosition(p.x, p.y, p.z);
  // The first matching case wins and replaces any direction set earlier. Matrix rows are used as
  // they are, without normalising, so a scaled matrix also scales the direction. The emitter-space
  // case uses a fixed z axis that the matrix does not turn.
  if ((Flags() & Desc::kDirectionFromMatrixY) != 0) {
    m_emissionDirection = Row(matrix, 1);
  } else if ((Flags() & Desc::kDirectionFromMatrixCross) != 0) {
    m_emissionDirection = Row(matrix, 2).cross(Row(matrix, 1));
  } else if ((m_desc->ParticleOptions() & Desc::kEmitterSpace) != 0) {
    m_emissionDirection = {0.0f, 0.0f, 1.0f};
  } else {
    m_emissionDirection = Row(matrix, 2);
  }
}

}  // namespace crv
