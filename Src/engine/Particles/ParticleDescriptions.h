#pragma once
// The description records of particle effects: an emitter description (a fixed block of 1028
// bytes, stored raw in effect files, plus its eight timelines) and an effect description (a block
// of 132 bytes and its emitter descriptions). Fields are read and written at their offsets in the
// block, little-endian, so the block is the file's bytes as they are.
// Rules: main thread; a description owns its timelines and an effect its emitters.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Particles/Timeline.h"

namespace crv {

// Little-endian fields of a raw record block.
template <size_t N>
class RecordBlock {
 public:
  static constexpr size_t kSize = N;

  template <class T>
  T Get(size_t offset) const {
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    if (offset + sizeof(T) <= N) std::memcpy(&value, m_bytes.data() + offset, sizeof(T));
    return value;
  }
  template <class T>
  void Set(size_t offset, T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (offset + sizeof(T) <= N) std::memcpy(m_bytes.data() + offset, &value, sizeof(T));
  }
  // A zero-terminated text field of `capacity` bytes; the text is cut to capacity - 1.
  void SetText(size_t offset, size_t capacity, std::string_view text);
  std::string_view Text(size_t offset, size_t capacity) const;
  uint8_t* Bytes() { return m_bytes.data(); }
  const uint8_t* Bytes() const { return m_bytes.data(); }

 private:
  static_assert(std::endian::native == std::endian::little, "record blocks are little-endian");
  std::array<uint8_t, N> m_bytes{};
};

template <size_t N>
void RecordBlock<N>::SetText(size_t offset, size_t capacity, std::string_view text) {
  if (offset + capacity > N || capacity == 0) return;
  const size_t length = text.size() < capacity - 1 ? text.size() : capacity - 1;
  std::memset(m_bytes.data() + offset, 0, capacity);
  std::memcpy(m_bytes.data() + offset, text.data(), length);
}

template <size_t N>
std::string_view RecordBlock<N>::Text(size_t offset, size_t capacity) const {
  if (offset + capacity > N) return {};
  const char* text = reinterpret_cast<const char*>(m_bytes.data() + offset);
  size_t length = 0;
  while (length < capacity && text[length] != '\0') ++length;
  return {text, length};
}

struct ParticleEmitterDesc {
  static constexpr int32_t kKind = 1001;
  static constexpr int16_t kVersion = 4;
  static constexpr size_t kBlockSize = 1028;
  // Emitter flags.
  static constexpr uint32_t kBurst = 0x100;
  static constexpr uint32_t kSizeTimeline = 0x400;
  static constexpr uint32_t kColorTimeline = 0x800;
  static constexpr uint32_t kAxisSpeedTimeline = 0x4000;
  static constexpr uint32_t kRotationSpeedTimeline = 0x8000;
  static constexpr uint32_t kSpeedTimeline = 0x10000;
  static constexpr uint32_t kShaderParameterTimeline = 0x20000;
  static constexpr uint32_t kRandomSpinAxis = 0x200000;
  static constexpr uint32_t kDisabled = 0x400000;
  static constexpr uint32_t kDirectionFromMatrixY = 0x20000000;
  static constexpr uint32_t kDirectionFromMatrixCross = 0x40000000;
  static constexpr uint32_t kAimFromTargetBox = 0x80000000;
  // Variant flags.
  static constexpr uint32_t kEmitterOfEmitters = 0x200;
  static constexpr uint32_t kNoInheritedVelocity = 0x400;
  static constexpr uint32_t kModelEmitter = 0x800;
  static constexpr uint32_t kModelFlatOption = 0x2000;
  static constexpr uint32_t kExternalParticles = 0x4000;
  // Particle options.
  static constexpr uint32_t kFrameAnimation = 0x1;
  static constexpr uint32_t kRandomFrame = 0x2;
  static constexpr uint32_t kEmitterSpace = 0x4;
  static constexpr uint32_t kFlatQuads = 0x8;
  static constexpr uint32_t kStretchedParticles = 0x4000000;

  // Offsets of the fields the particle system reads (the rest are carried unchanged).
  enum Offset : size_t {
    kRecordKind = 0, kRecordVersion = 4, kEmitterFlags = 8, kShaderId = 12, kName = 16, kReserved80 = 80,
    kReserved84 = 84, kLifetimeMin = 88, kLifetimeMax = 92, kDelayMin = 96, kDelayMax = 100, kOffset = 104,
    kEmissionRate = 116, kShape = 120, kShapeSize = 124, kRotationMin = 136, kRotationMax = 140,
    kRotationSpeedMin = 144, kRotationSpeedMax = 148, kAxisSpeedMin = 152, kAxisSpeedMax = 156,
    kShaderParameter = 160, kWindMin = 164, kWindMax = 168, kVariantFlags = 172, kModelResourceId = 176,
    kParticleKindRecord = 228, kParticleVersion = 232, kParticleReserved236 = 236, kParticleReserved240 = 240,
    kParticleLifetimeMin = 244, kParticleLifetimeMax = 248, kParticleKind = 272, kTextureFile = 276,
    kShaderFile = 340, kSizeMin = 404, kSizeMax = 408, kSpeedMin = 412, kSpeedMax = 416, kTextureRect = 420,
    kParticleReserved436 = 436, kGravityMin = 440, kParticleOptions = 444, kAnimationColumns = 448,
    kAnimationRows = 452, kAnimationRate = 456, kStretch = 460, kGravityMax = 464, kModelYawRateMin = 468,
    kModelYawRateMax = 472, kModelPitchRateMin = 476, kModelPitchRateMax = 480, kModelRollRateMin = 484,
    kModelRollRateMax = 488, kVelocitySpread = 500,
    kSecondFile = 708, kTargetCentre = 772, kTargetExtent = 784, kReserved796 = 796, kReserved800 = 800,
    kModelAngleCentre = 804, kModelAngleSpread = 816, kReserved828 = 828,
  };
  static constexpr size_t kTextLength = 64;

  // Particle kinds.
  static constexpr int32_t kSpriteParticle = 0;
  static constexpr int32_t kBatchedParticle = 1;
  static constexpr int32_t kNoParticle = 2;

  // The timelines in file order.
  enum TimelineIndex : size_t { kSizeLine, kReservedLine1, kReservedLine2, kSpeedLine, kAxisSpeedLine,
                                kRotationSpeedLine, kShaderParameterLine, kFloatLines };

  // Every field with a default gets it; the others are zero (a zeroed block, then the defaults).
  void InitDefaults();

  uint32_t Flags() const { return block.Get<uint32_t>(kEmitterFlags); }
  uint32_t VariantFlags() const { return block.Get<uint32_t>(kVariantFlags); }
  uint32_t ParticleOptions() const { return block.Get<uint32_t>(kParticleOptions); }
  float GetFloat(size_t offset) const { return block.Get<float>(offset); }
  std::string_view SecondFile() const { return block.Text(kSecondFile, kTextLength); }
  int32_t ParticleKind() const { return block.Get<int32_t>(kParticleKind); }
  int32_t ShaderId() const { return block.Get<int32_t>(kShaderId); }
  void SetShaderId(int32_t id) { block.Set<int32_t>(kShaderId, id); }
  std::string_view Name() const { return block.Text(kName, kTextLength); }
  std::string_view TextureFile() const { return block.Text(kTextureFile, kTextLength); }
  std::string_view ShaderFile() const { return block.Text(kShaderFile, kTextLength); }

  RecordBlock<kBlockSize> block;
  // Size, the two reserved ones, speed, axis speed, rotation speed, shader parameter.
  std::array<tFloatTimeLine, kFloatLines> floatLines;
  tColorTimeLine colorLine;

  ParticleEmitterDesc() = default;
  ParticleEmitterDesc(const ParticleEmitterDesc&) = delete;
  ParticleEmitterDesc& operator=(const ParticleEmitterDesc&) = delete;
  // Destroys the timelines, the last first.
  ~ParticleEmitterDesc();
};

struct ParticleEffectDesc {
  static constexpr int32_t kKind = 1003;
  static constexpr size_t kBlockSize = 132;
  static constexpr uint32_t kRemoveEmittersOnTimeout = 0x100;
  static constexpr uint32_t kDisabled = 0x400000;
  enum Offset : size_t { kRecordKind = 0, kRecordVersion = 4, kFlags = 8, kName = 12, kNearDistance = 76,
                         kFarDistance = 80 };

  // Kind 1003, version 2, "effect_f", near 0, far 8000.
  void InitDefaults();
  // Destroys every emitter description and empties the list.
  void ClearEmitters() { emitters.clear(); }

  int32_t Flags() const { return block.Get<int32_t>(kFlags); }
  std::string_view Name() const { return block.Text(kName, 64); }

  RecordBlock<kBlockSize> block;
  std::vector<std::unique_ptr<ParticleEmitterDesc>> emitters;
};

// A level-of-detail effect: a name and its effect descriptions, normally one per distance band.
struct ParticleLodEffectDesc {
  static constexpr int32_t kKind = 1004;
  static constexpr int32_t kVersion = 1;
  static constexpr size_t kNameSize = 64;

  // Kind 1004, version 1, "lod_effect_f", no effects.
  void InitDefaults();

  int32_t kind = kKind;
  int32_t version = kVersion;
  int32_t reserved = 0;
  RecordBlock<kNameSize> name;
  std::vector<std::unique_ptr<ParticleEffectDesc>> effects;
};

}  // namespace crv
