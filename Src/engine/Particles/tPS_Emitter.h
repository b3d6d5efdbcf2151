#pragma once
// crv::tPS_Emitter: turns an emitter description into particles. It waits out its start delay,
// emits while it lives (by rate, or all at once in burst mode), expires when its age passes its
// lifetime, keeps moving and drawing its particles and leaves its list once it has expired and
// its particle list is empty. Its particles read the timelines it was built with.
// Variants (tPS_EmitterVariants.h) emit emitters, models or debris pieces, or hold PhysX
// particles.
// Rules: main thread; the emitter owns its particle list and its timelines.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Particles/ParticleDescriptions.h"
#include "engine/Particles/tPS_Element.h"
#include "engine/Particles/tPS_list.h"
#include "platform/D3D9/D3DXMathRecords.h"

namespace crv {

class tPS_Emitter : public tPS_Element {
 public:
  // Emissions one frame makes at most when several are due (a burst is one emission).
  static constexpr int32_t kMaxEmissionsPerFrame = 256;
  // The particles one burst makes at most: its count is the integer part of a rate read from a
  // file, held here so that a broken file cannot make an emitter allocate without end.
  static constexpr int32_t kMaxBurstParticles = 65536;
  // The particle count of one emission: 1, or for a burst the integer part of the rate (0 below 1).
  static int32_t EmissionCount(bool burst, float rate);
  // The countdown an emitter starts with: the first active frame emits.
  static constexpr float kInitialCountdown = -1.0f / 8388608.0f;

  // The timelines particles read, by their flag bit.
  enum Line : size_t { kSize, kSpeed, kAxisSpeed, kRotationSpeed, kShaderParameter, kFloatLineCount };

  explicit tPS_Emitter(int32_t classCode = kEmitterCode);
  ~tPS_Emitter() override;

  void AddParticle(tPS_Element* particle) override;
  // Only once the particle list is empty.
  void Kill() override;
  // The emission direction; the element direction stays.
  void SetDirection(float x, float y, float z) override;
  void FrameMove(float dt, const crvVec3* camera, FrameContext* context) override;
  void FrameRender(platform::d3d9::Device* device, uint32_t param) override;
  void InvalidateDeviceObjects() override;
  void RestoreDeviceObjects(platform::d3d9::Device* device) override;
  int32_t GetParticleCount() const override;
  intptr_t RegisterInBrowser(const PS_BrowserCallback& callback, intptr_t parent) override;
  void SetWorldMatrix(const D3DXMATRIX& matrix) override;
  // After the element block: the emission state, the texture name, the ranges, the matrix, a self
  // marker, the particle list and another self marker. A loaded emitter keeps its description.
  void Save(PS_StateWriter& writer) override;
  bool Load(PS_StateReader& reader) override;

  // One emission (n particles with the burst flag, else one): the last particle made, or null.
  virtual tPS_Element* Emit();
  // A new particle of the emitter's particle kind, null for none.
  virtual tPS_Element* CreateParticle();
  virtual void SetFlag(uint32_t mask, bool on);

  // Takes the description's parameters (the emitter's own copy of the description included).
  void ApplyDescription(const ParticleEmitterDesc& desc);
  // Takes every parameter of `source` (variants and issued emitters); the particle list and the
  // timelines start again from the source's.
  void CopyParametersFrom(const tPS_Emitter& source);
  // Sets or clears bits of the description's emitter flags (a load clears the burst bit around
  // the emission that makes each saved particle).
  void SetDescriptionFlags(uint32_t bits, bool on);

  const ParticleEmitterDesc& Description() const { return *m_desc; }
  void SetVariantFlags(uint32_t flags) { m_desc->block.Set<uint32_t>(ParticleEmitterDesc::kVariantFlags, flags); }
  tPS_list& Particles() { return m_particles; }
  const tPS_list& Particles() const { return m_particles; }
  // The timeline's value at normalised age t; null when the emitter has none.
  const float* LookupLine(Line line, float t) const { return m_lines[line] ? m_lines[line]->Lookup(t) : nullptr; }
  const tRGBA* LookupColor(float t) const { return m_colorLine ? m_colorLine->Lookup(t) : nullptr; }
  bool HasLine(Line line) const { return m_lines[line] != nullptr; }
  bool HasColorLine() const { return m_colorLine != nullptr; }

  int32_t ShaderId() const { return m_shaderId; }
  void SetShaderId(int32_t id) { m_shaderId = id; }
  float Rate() const { return m_rate; }
  void SetRate(float rate) { m_rate = rate; }
  float Countdown() const { return m_countdown; }
  const crvVec3& EmissionDirection() const { return m_emissionDirection; }
  int32_t ParticleKind() const { return m_particleKind; }
  const std::string& TextureName() const { return m_textureName; }
  const D3DXMATRIX& WorldMatrix() const { return m_world; }
  bool MatrixValid() const { return m_matrixValid; }
  const crvVec3& LastSpawnPosition() const { return m_lastSpawn; }
  uint32_t ShapeCounter() const { return m_shapeCounter; }

 protected:
  // Steps 2-11 of a launch: wind, lifetime, spawn position, gravity, the batched particle's
  // parameters, direction, speed and size; then ApplySpawnParams.
  void LaunchParticle(tPS_Element& particle);
  // The spawn offset of the emission shape, in emitter space.
  crvVec3 ShapeOffset();
  crvVec3 SpawnPosition();
  crvVec3 DrawVelocity(const crvVec3& direction, float* speed);

 private:
  void CopyLines(const tPS_Emitter& source);

  std::unique_ptr<ParticleEmitterDesc> m_desc;
  int32_t m_shaderId = -1;
  float m_rate = 1.0f;
  float m_countdown = kInitialCountdown;
  crvVec3 m_emissionDirection{0.0f, 1.0f, 0.0f};
  float m_spread = 0.0f;
  int32_t m_reserved = 0;
  int32_t m_particleKind = ParticleEmitterDesc::kSpriteParticle;
  std::string m_textureName;
  float m_speedMin = 0.0f;
  float m_speedMax = 0.0f;
  float m_sizeMin = 0.1f;
  float m_sizeRange = 0.01f;
  float m_lifeMin = 0.0f;
  float m_lifeMax = 0.0f;
  tPS_list m_particles;
  std::unique_ptr<tFloatTimeLine> m_lines[kFloatLineCount];
  std::unique_ptr<tColorTimeLine> m_colorLine;
  D3DXMATRIX m_world{};
  bool m_matrixValid = false;
  crvVec3 m_lastSpawn{};
  // Shape 2's axis and sign.
  uint32_t m_shapeCounter = 0;
  bool m_shapeNegative = false;
};

// Builds the emitter (or its variant) of a description: null for none.
tPS_Emitter* CreateEmitterFromDesc(const ParticleEmitterDesc& desc);

// The emitter's spawn maths, shared with the tests: the matrix applied to a point (row vectors).
crvVec3 PS_TransformPoint(const D3DXMATRIX& m, const crvVec3& p);
// The vector scaled to length 1; a zero vector stays zero.
crvVec3 PS_Normalised(const crvVec3& v);
// The heading of a direction's horizontal projection (flat quads).
float PS_HeadingOf(const crvVec3& direction);

}  // namespace crv
