#pragma once
// The effect files' record encodings (little-endian): timelines, emitter records (kind 1001),
// effect records (1003, a list of emitter records) and level-of-detail effect records (1004, a list
// of effect records). Readers walk the bytes they are given and never past them; a record that
// does not fit (a wrong kind, a bad timeline, a count larger than the bytes left allow) reads as
// nothing: 0 bytes taken, the description back at its defaults, one log record.
// Rules: main thread; pure functions over the caller's bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Particles/ParticleDescriptions.h"

namespace crv {

namespace ParticleRecord {
// Every timeline record starts with its key count and this marker.
inline constexpr uint32_t kTimelineMarker = 0x50505050;
// Record sizes without timeline keys.
inline constexpr size_t kTimelineHeader = 8;
inline constexpr size_t kEmitterHeader = 12;
inline constexpr size_t kEmitterMinimum = kEmitterHeader + ParticleEmitterDesc::kBlockSize + 8 * kTimelineHeader;  // 1104
inline constexpr size_t kEffectHeader = 20;
inline constexpr size_t kEffectMinimum = kEffectHeader + ParticleEffectDesc::kBlockSize;  // 152
inline constexpr size_t kLodEffectMinimum = 16 + ParticleLodEffectDesc::kNameSize;        // 80
}  // namespace ParticleRecord

// The kind word of a record; -1 when there are fewer than four bytes.
int32_t RecordKindOf(const uint8_t* bytes, size_t size);

// Timelines: the bytes taken (8 + 8 n, or 8 + 20 n for colour), 0 for a bad marker, a count above
// the timeline bound or keys past the end (the timeline is then empty).
size_t ReadTimeline(const uint8_t* bytes, size_t size, tFloatTimeLine& line);
size_t ReadTimeline(const uint8_t* bytes, size_t size, tColorTimeLine& line);

// The description starts from its defaults; the bytes taken, or 0.
size_t ReadEmitterRecord(const uint8_t* bytes, size_t size, ParticleEmitterDesc& desc);
size_t ReadEffectRecord(const uint8_t* bytes, size_t size, ParticleEffectDesc& desc);
size_t ReadLodEffectRecord(const uint8_t* bytes, size_t size, ParticleLodEffectDesc& desc);

// The bytes a record of the description takes.
size_t EmitterRecordSize(const ParticleEmitterDesc& desc);
size_t EffectRecordSize(const ParticleEffectDesc& desc);
size_t LodEffectRecordSize(const ParticleLodEffectDesc& desc);

// Append the record to `out`.
void AppendEmitterRecord(const ParticleEmitterDesc& desc, std::vector<uint8_t>& out);
void AppendEffectRecord(const ParticleEffectDesc& desc, std::vector<uint8_t>& out);
void AppendLodEffectRecord(const ParticleLodEffectDesc& desc, std::vector<uint8_t>& out);

// Copies made by writing the source into a record sized by it and reading that back.
void CopyEmitterDesc(const ParticleEmitterDesc& from, ParticleEmitterDesc& to);
void CopyEffectDesc(const ParticleEffectDesc& from, ParticleEffectDesc& to);
void CopyLodEffectDesc(const ParticleLodEffectDesc& from, ParticleLodEffectDesc& to);

}  // namespace crv
