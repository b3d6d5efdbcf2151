// The saved blocks of the particle tree's element classes (the layout is PS_StateArchive.h's).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Particles/PS_ShaderDefines.h"
#include "engine/Particles/PS_StateArchive.h"
#include "engine/Particles/PS_Globals.h"
#include "engine/Particles/ParticleDescriptions.h"
#include "engine/Particles/ParticleRecords.h"
#include "engine/Particles/tPS_Effect.h"
#include "engine/Particles/tPS_Emitter.h"
#include "engine/Particles/tPS_EmitterVariants.h"
#include "engine/Particles/tPS_Particle.h"
#include "engine/Particles/tPS_Shaders.h"
#include "engine/Particles/tPS_main.h"

namespace crv {

namespace {

// The fixed widths of the saved texts.
constexpr int32_t kTextureNameBytes = 64;
constexpr int32_t kModelNameChars = 256;
constexpr int32_t kLodNameChars = 64;
constexpr size_t kReservedBytes = 128;

// A length read from a block: true when it is not negative and `unit`-sized items of that count
// stay inside the block.
bool LengthFits(const PS_StateReader& reader, int32_t length, int32_t unit, int32_t end) {
  // The product is taken in 64 bits, so a huge count cannot wrap round and pass. With position 100
  // and end 612, 256 units of 2 bytes fit exactly (512 <= 512) and 257 do not. A position already
  // past the end fails even for length 0.
  return length >= 0 && static_cast<int64_t>(length) * unit <= static_cast<int64_t>(end) - reader.Position();
}

// Wide text as little-endian 16-bit units, zero-padded to `chars`.
void WriteWide(PS_StateWriter& writer, const std::u16string& text, int32_t chars) {
  // Text longer than `chars` is cut, and text of exactly `chars` units is written without a
  // closing zero. ReadWide therefore stops by count as well as by zero.
  for (int32_t i = 0; i < chars; ++i) {
    const char16_t c = static_cast<size_t>(i) < text.size() ? text[static_cast<size_t>(i)] : u'\0';
    const uint8_t bytes[2] = {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8)};
    writer.Bytes(bytes, 2);
  }
}

// `chars` wide characters; the text up to the first zero, at most `keep` of them.
bool ReadWide(PS_StateReader& reader, int32_t chars, size_t keep, std::u16string& text) {
  text.clear();
  bool ended = false;
  for (int32_t i = 0; i < chars; ++i) {
    uint8_t bytes[2] = {};
    if (!reader.Bytes(bytes, 2)) return false;
    const char16_t c = static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
    // Reading goes on after the first zero or after `keep` characters, because the reader has to
    // end up behind the whole field for the next value to be read from the right place.
    if (c == u'\0') ended = true;
    if (!ended && text.size() < keep) text.push_back(c);
  }
  return true;
}

}  // namespace

// ---- tPS_Element ----

void tPS_Element::Save(PS_StateWriter& w) {
  // The block opens with the 4-byte class code, and the slot for its end offset follows. Derived
  // classes append their fields after this call and patch that slot again at BlockStart() + 4, so
  // m_blockStart has to be set before they run.
  m_blockStart = w.Position();
  w.I32(m_classCode);
  const int32_t slot = w.BeginEndSlot();
  // The identity stands for this object's address in the saved state. An effect node writes the
  // same identity into the scene, and this is how the two are matched after loading.
  w.U32(PS_SaveIdentity(this));
  // A subclass's extra data sits here, ahead of the common fields, so LoadExtra must consume
  // exactly what SaveExtra wrote or each later field is read from the wrong offset.
  SaveExtra(w);
  w.F32(m_cameraDistance);
  // The owner, the watcher, the containing list and the parent are addresses: written as 0.
  w.I32(0);
  w.I32(m_holdCount);
  w.U32(m_flags);
  w.U32(m_flags2);
  w.U32(m_markWord);
  w.Zeros(12);
  w.Vec(m_velocity);
  w.F32(m_speedScale);
  w.Vec(m_position);
  w.Vec(m_direction);
  w.Vec(m_localOffset);
  w.F32(m_delay);
  w.F32(m_lifetime);
  w.F32(m_age);
  w.F32(m_gravityFactor);
  w.F32(m_windFactor);
  w.F32(m_spawn.scale);
  w.F32(m_spawn.delay);
  w.F32(m_spawn.lifetime);
  w.F32(m_spawn.size);
  w.Vec(m_spawn.velocity);
  w.Vec(m_spawn.position);
  w.Zeros(kReservedBytes);
  w.SelfMarker();
  // This end covers the common fields only. A derived Save that adds data replaces it with a later
  // end.
  w.PatchEnd(slot);
}

// Reads the fields in the exact order of Save. Most single reads go unchecked, and one test of
// Overrun, the marker and the end offset near the bottom decides for all of them, so after a false
// return the element may be partly overwritten.
bool tPS_Element::Load(PS_StateReader& r) {
  const int32_t start = r.Position();
  int32_t code = -1;
  if (!r.I32(code)) return false;
  // A block of another class is refused before any field changes. The reader goes back to the
  // block's start, and the error code stays in the reader, where tPS_main::Load picks it up.
  if (code != m_classCode) {
    r.SetErrorCode(PS_StateReader::kClassMismatch);
    r.Seek(start);
    return false;
  }
  int32_t end = -1;
  if (!r.EndOffset(start, end)) return false;
  // Set before the remaining reads because BlockEnd and FieldsFit find the end offset through it.
  m_blockStart = start;
  uint32_t identity = 0;
  r.U32(identity);
  if (!LoadExtra(r, end)) return false;
  r.F32(m_cameraDistance);
  r.Skip(4);
  // The saved address is skipped, and the element has no owner until something else sets one.
  m_owner = nullptr;
  r.I32(m_holdCount);
  r.U32(m_flags);
  r.U32(m_flags2);
  r.U32(m_markWord);
  r.Skip(12);
  r.Vec(m_velocity);
  r.F32(m_speedScale);
  r.Vec(m_position);
  r.Vec(m_direction);
  r.Vec(m_localOffset);
  r.F32(m_delay);
  r.F32(m_lifetime);
  r.F32(m_age);
  r.F32(m_gravityFactor);
  r.F32(m_windFactor);
  r.F32(m_spawn.scale);
  r.F32(m_spawn.delay);
  r.F32(m_spawn.lifetime);
  r.F32(m_spawn.size);
  r.Vec(m_spawn.velocity);
  r.Vec(m_spawn.position);
  r.Skip(kReservedBytes);
  const bool marker = r.Marker();
  // The position may be below the end here, since a derived class's fields can still follow inside
  // the same block.
  if (r.Overrun() || !marker || r.Position() > end) return false;
  // Only elements flagged by PS_effect_control_node::serialize enter the remap list, under the
  // identity from the block. PS_RelinkEffectNodes later turns that identity into this new object.
  if ((m_flags2 & kRelinkOnLoad) != 0) PS_AddRemap(identity, this);
  return true;
}

int32_t tPS_Element::BlockEnd(const PS_StateReader& reader) const { return reader.PeekEnd(m_blockStart); }

// Derived loads call this after their own reads. The end is looked up again from the block, a
// negative value means it could not be found, and stopping short of the end is accepted.
bool tPS_Element::FieldsFit(const PS_StateReader& reader) const {
  const int32_t end = BlockEnd(reader);
  return !reader.Overrun() && end >= 0 && reader.Position() <= end;
}

// ---- Particles ----

void tPS_Particle_Base::Save(PS_StateWriter& w) {
  tPS_Element::Save(w);
  w.U32(m_options);
  // Moves the block's end past the options. Without it FieldsFit would fail in Load, because the
  // end from tPS_Element::Save lies before them.
  w.PatchEnd(BlockStart() + 4);
}

bool tPS_Particle_Base::Load(PS_StateReader& r) {
  if (!tPS_Element::Load(r)) return false;
  r.U32(m_options);
  return FieldsFit(r);
}

void tPS_Particle_Fx::Save(PS_StateWriter& w) {
  tPS_Particle_Base::Save(w);
  w.F32(m_rect.u0);
  w.F32(m_rect.v0);
  w.F32(m_rect.u1);
  w.F32(m_rect.v1);
  w.I32(m_animation.columns);
  w.I32(m_animation.rows);
  w.F32(m_animation.frameWidth);
  w.F32(m_animation.frameHeight);
  w.I32(m_animation.frame);
  w.I32(m_animation.frameCount);
  w.F32(m_animation.frameDuration);
  w.F32(m_animation.timer);
  w.F32(m_rotation);
  w.F32(m_rotationSpeed);
  w.Vec(m_spinAxis);
  w.F32(m_axisSpeed);
  w.F32(m_shaderParameter);
  w.F32(m_stretch);
  w.SelfMarker();
  w.PatchEnd(BlockStart() + 4);
}

bool tPS_Particle_Fx::Load(PS_StateReader& r) {
  if (!tPS_Particle_Base::Load(r)) return false;
  r.F32(m_rect.u0);
  r.F32(m_rect.v0);
  r.F32(m_rect.u1);
  r.F32(m_rect.v1);
  Animation a;
  r.I32(a.columns);
  r.I32(a.rows);
  r.F32(a.frameWidth);
  r.F32(a.frameHeight);
  r.I32(a.frame);
  r.I32(a.frameCount);
  r.F32(a.frameDuration);
  r.F32(a.timer);
  // The grid is bounded as one from an effect file is, and the frame stays inside it.
  a.columns = std::clamp(a.columns, 1, kMaxGridSide);
  a.rows = std::clamp(a.rows, 1, kMaxGridSide);
  // The order of the clamps matters: the frame count needs the bounded grid, and the frame needs
  // the bounded count. In a 4 by 4 grid, a saved count of 20 becomes 16 and a saved frame of 18
  // becomes 15. The lower limit of 1 keeps frameCount - 1 from going negative.
  a.frameCount = std::clamp(a.frameCount, 1, a.columns * a.rows);
  a.frame = std::clamp(a.frame, 0, a.frameCount - 1);
  m_animation = a;
  r.F32(m_rotation);
  r.F32(m_rotationSpeed);
  r.Vec(m_spinAxis);
  r.F32(m_axisSpeed);
  r.F32(m_shaderParameter);
  r.F32(m_stretch);
  return r.Marker() && FieldsFit(r);
}

// ---- Emitters ----

void tPS_Emitter::Save(PS_StateWriter& w) {
  tPS_Element::Save(w);
  w.F32(m_rate);
  w.F32(m_countdown);
  w.Vec(m_emissionDirection);
  w.F32(m_spread);
  w.I32(m_reserved);
  w.I32(m_particleKind);
  w.I32(kTextureNameBytes);
  char name[kTextureNameBytes] = {};
  // At most 63 bytes are copied into the zeroed 64-byte buffer, so the saved name always ends in a
  // zero.
  std::memcpy(name, m_textureName.data(), std::min(m_textureName.size(), sizeof(name) - 1));
  w.Bytes(name, sizeof(name));
  w.F32(m_speedMin);
  w.F32(m_speedMax);
  w.F32(m_sizeMin);
  w.F32(m_sizeRange);
  w.F32(m_lifeMin);
  w.F32(m_lifeMax);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) w.F32(m_world.m[row][column]);
  }
  w.U8(m_matrixValid ? 1 : 0);
  w.Vec(m_lastSpawn);
  w.SelfMarker();
  PS_SaveList(w, m_particles);
  w.SelfMarker();
  // Patched after the particle list, so the emitter's block encloses the blocks of its particles.
  w.PatchEnd(BlockStart() + 4);
}

bool tPS_Emitter::Load(PS_StateReader& r) {
  if (!tPS_Element::Load(r)) return false;
  const int32_t end = BlockEnd(r);
  r.F32(m_rate);
  r.F32(m_countdown);
  r.Vec(m_emissionDirection);
  r.F32(m_spread);
  r.I32(m_reserved);
  r.I32(m_particleKind);
  int32_t length = 0;
  r.I32(length);
  // Checked before the vector is sized, so a damaged length cannot cause an allocation larger than
  // what is left of the block.
  if (r.Overrun() || !LengthFits(r, length, 1, end)) return false;
  std::vector<char> name(static_cast<size_t>(length));
  r.Bytes(name.data(), name.size());
  // The whole field has been consumed whatever its length, but only its first 64 bytes are
  // searched for the name.
  const size_t kept = std::min<size_t>(name.size(), kTextureNameBytes);
  m_textureName.assign(name.data(), std::find(name.data(), name.data() + kept, '\0'));
  r.F32(m_speedMin);
  r.F32(m_speedMax);
  r.F32(m_sizeMin);
  r.F32(m_sizeRange);
  r.F32(m_lifeMin);
  r.F32(m_lifeMax);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) r.F32(m_world.m[row][column]);
  }
  uint8_t valid = 0;
  r.U8(valid);
  m_matrixValid = valid != 0;
  r.Vec(m_lastSpawn);
  // The emitter's own fields must be complete before the list is loaded, because the particles are
  // made through this emitter.
  if (!r.Marker() || !FieldsFit(r)) return false;
  // The emissions that make the saved particles move the last spawn position: it is put back.
  const crvVec3 lastSpawn = m_lastSpawn;
  const bool particles = PS_LoadListCreate(r, m_particles, this);
  m_lastSpawn = lastSpawn;
  return particles && r.Marker() && FieldsFit(r);
}

void tPS_Emitter_3D_model::SaveExtra(PS_StateWriter& w) {
  // Empty model data is stored as length 0 with no bytes after it, and LoadExtra then leaves
  // m_modelData empty.
  if (m_modelData.empty()) {
    w.I32(0);
  } else {
    w.I32(static_cast<int32_t>(m_modelData.size()));
    w.Bytes(m_modelData.data(), m_modelData.size());
  }
  w.I32(kModelNameChars);
  WriteWide(w, m_modelName, kModelNameChars);
}

bool tPS_Emitter_3D_model::LoadExtra(PS_StateReader& r, int32_t end) {
  int32_t length = 0;
  if (!r.I32(length) || !LengthFits(r, length, 1, end)) return false;
  std::vector<uint8_t> data(static_cast<size_t>(length));
  if (!r.Bytes(data.data(), data.size())) return false;
  // The old model data is dropped only once the new bytes have been read in full. If SetModelData
  // refuses them, the whole load fails.
  m_modelData.clear();
  if (!data.empty() && !SetModelData(data.data(), data.size())) return false;
  int32_t chars = 0;
  // The count is in characters of 2 bytes each, so the 256 written by SaveExtra need 512 bytes
  // before `end`.
  if (!r.I32(chars) || !LengthFits(r, chars, 2, end)) return false;
  std::u16string name;
  if (!ReadWide(r, chars, kMaxModelName, name)) return false;
  m_modelName = name;
  return true;
}

// Rewrites the whole flag word with only `bits` changed: flags 5 with bits 4 switched off give 1,
// and switched on again give 5. The emitter must have a description, as m_desc is used without a
// test.
void tPS_Emitter::SetDescriptionFlags(uint32_t bits, bool on) {
  const uint32_t flags = m_desc->Flags();
  m_desc->block.Set<uint32_t>(ParticleEmitterDesc::kEmitterFlags, on ? flags | bits : flags & ~bits);
}

// ---- Effects ----

void tPS_Effect::Save(PS_StateWriter& w) {
  tPS_Element::Save(w);
  w.F32(m_near2);
  w.F32(m_far2);
  PS_SaveList(w, m_list);
  // The number in front tells Load whether a description record follows: 1 for a record with its
  // length, 0 for none.
  if (m_desc) {
    std::vector<uint8_t> record;
    AppendEffectRecord(*m_desc, record);
    w.I32(1);
    w.I32(static_cast<int32_t>(record.size()));
    w.Bytes(record.data(), record.size());
  } else {
    w.I32(0);
  }
  w.PatchEnd(BlockStart() + 4);
}

bool tPS_Effect::Load(PS_StateReader& r) {
  if (!tPS_Element::Load(r)) return false;
  const int32_t end = BlockEnd(r);
  r.F32(m_near2);
  r.F32(m_far2);
  if (!FieldsFit(r) || !PS_LoadListInto(r, m_list)) return false;
  int32_t kept = 0;
  if (!r.I32(kept)) return false;
  if (kept == 1) {
    int32_t length = 0;
    if (!r.I32(length) || !LengthFits(r, length, 1, end)) return false;
    std::vector<uint8_t> record(static_cast<size_t>(length));
    if (!r.Bytes(record.data(), record.size())) return false;
    ParticleEffectDesc desc;
    // The defaults go in first, so a field that the record leaves unset still has a defined value.
    desc.InitDefaults();
    if (ReadEffectRecord(record.data(), record.size(), desc) == 0) return false;
    KeepDescription(desc);
  } else if (kept != 0) {
    // Any value but 0 or 1 means the reader is not where the writer was, so the load fails. With
    // 0, the effect's present description is left as it is.
    return false;
  }
  return FieldsFit(r);
}

void tPS_Lod_Effect::Save(PS_StateWriter& w) {
  tPS_Element::Save(w);
  PS_SaveList(w, m_list);
  w.I32(kLodNameChars);
  // Takes 128 bytes whatever the name's length; Load keeps at most kMaxName characters of it.
  WriteWide(w, m_name, kLodNameChars);
  w.PatchEnd(BlockStart() + 4);
}

bool tPS_Lod_Effect::Load(PS_StateReader& r) {
  if (!tPS_Element::Load(r)) return false;
  const int32_t end = BlockEnd(r);
  if (!FieldsFit(r) || !PS_LoadListInto(r, m_list)) return false;
  int32_t chars = 0;
  if (!r.I32(chars) || !LengthFits(r, chars, 2, end)) return false;
  std::u16string name;
  if (!ReadWide(r, chars, kMaxName, name)) return false;
  m_name = name;
  return FieldsFit(r);
}

// ---- The root ----

void tPS_main::Save(PS_StateWriter& w) {
  // The root is paused while its tree is written, and the caller's two pause states are put back
  // at the end.
  const bool movePaused = m_frameMovePaused, renderPaused = m_frameRenderPaused;
  SetPaused(true, true);
  tPS_Element::Save(w);
  w.Vec(PS_Globals().wind.current);
  // The fog bit comes from the live shader define list, not from m_options, so the saved state
  // tells what the shaders really use.
  uint32_t options = m_options & ~kFogDefine;
  if (PS_ShaderDefines().Has(PS_ShaderDefineList::kUseFog)) options |= kFogDefine;
  w.U32(options);
  w.I32(m_errorCode);
  w.F32(m_averageUpdate);
  w.F32(m_averageRender);
  // The accumulators' low 32 bits: they only pace the averages.
  w.U32(static_cast<uint32_t>(m_updateTicks));
  w.U32(static_cast<uint32_t>(m_renderTicks));
  w.F32(m_timeScaleFactor);
  w.F32(m_frameStepLimit);
  w.SelfMarker();
  // Emitters and effects added this frame are part of the state too: they join the list now, as
  // they would at the frame's end.
  m_effects.TakeAll(m_pending);
  PS_SaveList(w, m_effects);
  SetPaused(movePaused, renderPaused);
}

bool tPS_main::Load(PS_StateReader& r) {
  const bool movePaused = m_frameMovePaused, renderPaused = m_frameRenderPaused;
  SetPaused(true, true);
  // Cleared before any element loads, so the list ends up holding identities from this state
  // alone.
  PS_ClearRemapList();
  r.Seek(0);
  bool ok = tPS_Element::Load(r);
  if (ok) {
    crvVec3 wind;
    r.Vec(wind);
    uint32_t options = 0;
    r.U32(options);
    int32_t errorCode = 0;
    r.I32(errorCode);
    // The values go into locals first. If the block is short or its marker is wrong, the wind,
    // options and timing keep their present values, although tPS_Element::Load has already
    // replaced the common fields.
    float averageUpdate = 0.0f, averageRender = 0.0f, timeScale = 1.0f, stepLimit = 0.1f;
    uint32_t updateTicks = 0, renderTicks = 0;
    r.F32(averageUpdate);
    r.F32(averageRender);
    r.U32(updateTicks);
    r.U32(renderTicks);
    r.F32(timeScale);
    r.F32(stepLimit);
    // FieldsFit is not used here: the root's end slot is patched only by tPS_Element::Save and so
    // lies before these fields.
    ok = !r.Overrun() && r.Marker();
    if (ok) {
      PS_Globals().wind.current = wind;
      m_options = options;
      m_errorCode = errorCode;
      m_averageUpdate = averageUpdate;
      m_averageRender = averageRender;
      m_updateTicks = updateTicks;
      m_renderTicks = renderTicks;
      m_timeScaleFactor = timeScale;
      m_frameStepLimit = stepLimit;
      const bool fog = (options & kFogDefine) != 0;
      // The shaders are restored only when the fog define really changes, and after the define
      // list has its new state.
      if (fog != PS_ShaderDefines().Has(PS_ShaderDefineList::kUseFog)) {
        if (fog) {
          PS_ShaderDefines().Add(PS_ShaderDefineList::kUseFog);
        } else {
          PS_ShaderDefines().Remove(PS_ShaderDefineList::kUseFog);
        }
        m_shaders->RestoreAll();
      }
      // Save moved pending elements into m_effects, so the loaded state has none waiting. What
      // waited before the load must not join the loaded effects.
      m_pending.Clear();
      m_secondPass.Clear();
      ok = PS_LoadListCreate(r, m_effects, this);
    }
  }
  // Comes after the saved error code is assigned, so an error met during this load wins over the
  // one in the state.
  if (r.ErrorCode() != 0) m_errorCode = r.ErrorCode();
  SetPaused(movePaused, renderPaused);
  return ok && !r.Overrun();
}

}  // namespace crv
