#pragma once
// crv::tPS_Element: the base of everything in the particle tree (the root, effects, emitters,
// particles). An element lives in one tPS_list of its parent, moves and ages every frame once its
// delay has run out, expires when its age passes its lifetime, is killed on the next update and is
// then deleted by its list on that list's next pass. An element held by an owner (hold count) or
// kept on expiry (kKeepOnExpiry) is only marked kExpiredWhileHeld and stays.
// Rules: main thread; a list owns its elements. Objects that refer to an element without owning
// it register the address of their pointer in its watcher slot, which the destructor clears.
#include <cstdint>

#include "engine/Math/crvVec.h"

struct D3DXMATRIX;
namespace platform::d3d9 {
class Device;
}  // namespace platform::d3d9

namespace crv {

class tPS_list;
class tPS_Element;
class tPS_ShaderFx;
class PS_StateReader;
class PS_StateWriter;

// The last values given to ApplySpawnParams.
// The debug browser's node maker: (parent handle, kind, label, element) -> the new node's handle.
struct PS_BrowserCallback {
  intptr_t (*add)(void* context, intptr_t parent, int32_t kind, const char16_t* label, tPS_Element* element) = nullptr;
  void* context = nullptr;
  intptr_t operator()(intptr_t parent, int32_t kind, const char16_t* label, tPS_Element* element) const {
    return add != nullptr ? add(context, parent, kind, label, element) : 0;
  }
};

struct ParticleSpawnParams {
  float scale = 1.0f;
  float delay = 0.0f;
  float lifetime = 2.0f;
  float size = 1.0f;
  crvVec3 velocity{1.0f, 1.0f, 1.0f};
  crvVec3 position{};
};

// Handed down FrameMove.
struct FrameContext {
  static constexpr uint32_t kParentPosition = 0x1;
  static constexpr uint32_t kParentOutsideBand = 0x100000;

  // The root's batch shaders by id (32 slots, null where there is none).
  tPS_ShaderFx* const* shaders = nullptr;
  uint32_t flags = 0;
  crvVec3 position{};
  const D3DXMATRIX* world = nullptr;
};

class tPS_Element {
 public:
  // Class codes of saved data.
  enum ClassCode : int32_t { kRootCode = 0, kElementCode = 2, kEmitterCode = 3, kModelEmitterCode = 4,
                             kParticleBaseCode = 6, kParticleFxCode = 7, kEffectCode = 9, kLodEffectCode = 10,
                             kModelControllerCode = 11 };
  // Flag bits.
  static constexpr uint32_t kExpired = 0x1;
  static constexpr uint32_t kBillboard = 0x2;
  static constexpr uint32_t kIsEmitter = 0x4;
  static constexpr uint32_t kAttached = 0x10;
  static constexpr uint32_t kExpiredWhileHeld = 0x20;
  static constexpr uint32_t kKeepOnExpiry = 0x40;
  static constexpr uint32_t kNoGravity = 0x80;
  static constexpr uint32_t kBeingDestroyed = 0x100;
  static constexpr uint32_t kKilled = 0x200;
  static constexpr uint32_t kTimelineBits = 0x3CC00;
  static constexpr uint32_t kOutsideBand = 0x100000;
  static constexpr uint32_t kStretched = 0x4000000;
  static constexpr uint32_t kLocalOffsetOrPlaced = 0x10000000;
  static constexpr uint32_t kDirectionFromMatrix = 0x60000000;
  // Flags2 bits.
  // Set by an effect node that saves the element: a load enters it in the remap list.
  static constexpr uint32_t kRelinkOnLoad = 0x2;

  static constexpr float kGravity = 9.8f;
  // Seconds over which the wind's pull grows from nothing to full.
  static constexpr float kWindRampTime = 0.5f;

  explicit tPS_Element(int32_t classCode = kElementCode) : m_classCode(classCode) {}
  tPS_Element(const tPS_Element&) = delete;
  tPS_Element& operator=(const tPS_Element&) = delete;

  virtual crvVec3 GetDisplacement(float dt) const;
  // Sets kBeingDestroyed, clears the watcher's pointer and leaves the containing list.
  virtual ~tPS_Element();
  // Hand the element over to the parent (which owns it from then on); without a parent it is
  // deleted.
  virtual void AddParticle(tPS_Element* element);
  virtual void AddEmitter(tPS_Element* emitter);
  virtual void Kill() { m_flags |= kKilled; }
  virtual void NotifyFlags(uint32_t /*mask*/, uint32_t /*reserved*/, bool /*on*/) {}
  virtual void SetPosition(float x, float y, float z) { m_position = {x, y, z}; }
  virtual void SetDirection(float x, float y, float z) { m_direction = {x, y, z}; }
  virtual void ApplySpawnParams(const ParticleSpawnParams& params);
  // `camera`: the camera position, null when none.
  virtual void FrameMove(float dt, const crvVec3* camera, FrameContext* context);
  virtual void FrameRender(platform::d3d9::Device* /*device*/, uint32_t /*param*/) {}
  virtual void InvalidateDeviceObjects() {}
  virtual void RestoreDeviceObjects(platform::d3d9::Device* /*device*/) {}
  virtual int32_t GetId() const { return -1; }
  virtual void AttachToOwner(void* owner, tPS_Element* held);
  virtual void SetWorldMatrix(const D3DXMATRIX& /*matrix*/) {}
  virtual int32_t GetParticleCount() const { return 0; }
  virtual void ForwardEvent(int32_t /*a*/, int32_t /*b*/) {}
  // Reports the element and its children to the debug browser under `parent`; a plain element
  // reports nothing and answers 0.
  virtual intptr_t RegisterInBrowser(const PS_BrowserCallback& /*callback*/, intptr_t /*parent*/) { return 0; }
  // The element's block of the saved particle state (PS_StateArchive.h); derived classes append
  // their fields and patch the end slot again.
  virtual void Save(PS_StateWriter& writer);
  // Reads the block at the cursor: false on another class code (root error code 1, cursor back),
  // a damaged block or a read past the data. On success the cursor stands after the fields read;
  // the caller moves it to the block's end.
  virtual bool Load(PS_StateReader& reader);

  // Finished: expired and killed; its list deletes it at its next pass and never draws it.
  bool IsFinished() const { return (m_flags & (kExpired | kKilled)) == (kExpired | kKilled); }

  int32_t ClassCode() const { return m_classCode; }
  uint32_t Flags() const { return m_flags; }
  void SetFlags(uint32_t bits) { m_flags |= bits; }
  void ClearFlags(uint32_t bits) { m_flags &= ~bits; }
  uint32_t MarkWord() const { return m_markWord; }
  void SetMarkWord(uint32_t word) { m_markWord = word; }
  int32_t HoldCount() const { return m_holdCount; }
  void SetHoldCount(int32_t count) { m_holdCount = count; }
  // The address of a pointer to this element that the destructor sets to null; null for none.
  void SetWatcher(tPS_Element** slot) { m_watcher = slot; }
  tPS_Element** Watcher() const { return m_watcher; }
  tPS_list* ContainingList() const { return m_list; }
  tPS_Element* Parent() const { return m_parent; }
  void SetParent(tPS_Element* parent) { m_parent = parent; }

  float CameraDistance() const { return m_cameraDistance; }
  void SetCameraDistance(float d) { m_cameraDistance = d; }
  const crvVec3& Position() const { return m_position; }
  const crvVec3& Direction() const { return m_direction; }
  const crvVec3& Velocity() const { return m_velocity; }
  void SetVelocity(const crvVec3& v) { m_velocity = v; }
  float SpeedScale() const { return m_speedScale; }
  void SetSpeedScale(float s) { m_speedScale = s; }
  float Delay() const { return m_delay; }
  void SetDelay(float d) { m_delay = d; }
  float Lifetime() const { return m_lifetime; }
  void SetLifetime(float t) { m_lifetime = t; }
  float Age() const { return m_age; }
  void SetAge(float a) { m_age = a; }
  float GravityFactor() const { return m_gravityFactor; }
  void SetGravityFactor(float g) { m_gravityFactor = g; }
  float WindFactor() const { return m_windFactor; }
  void SetWindFactor(float w) { m_windFactor = w; }
  const crvVec3& LocalOffset() const { return m_localOffset; }
  void SetLocalOffset(const crvVec3& offset) { m_localOffset = offset; }
  const ParticleSpawnParams& SpawnParams() const { return m_spawn; }
  int32_t EffectId() const { return m_effectId; }
  void SetEffectId(int32_t id) { m_effectId = id; }
  uint32_t Flags2() const { return m_flags2; }
  void SetFlags2(uint32_t bits) { m_flags2 |= bits; }
  void ClearFlags2(uint32_t bits) { m_flags2 &= ~bits; }
  // Where the element's block began in the last save or load.
  int32_t BlockStart() const { return m_blockStart; }

 protected:
  // Row 4 of the block: data of the class's own before the common rows (none here).
  virtual void SaveExtra(PS_StateWriter& /*writer*/) {}
  // `end`: the block's end offset, which the data must not pass.
  virtual bool LoadExtra(PS_StateReader& /*reader*/, int32_t /*end*/) { return true; }
  // The end offset of the element's block as loaded, -1 when none is valid.
  int32_t BlockEnd(const PS_StateReader& reader) const;
  // After a derived class's fields: true when the cursor has not passed the block's end.
  bool FieldsFit(const PS_StateReader& reader) const;

  // The base step of FrameMove (delay, gravity, wind, ageing, expiry).
  void StepBase(float dt);

 private:
  friend class tPS_list;

  int32_t m_classCode;
  int32_t m_blockStart = 0;
  float m_cameraDistance = 1.0f;
  void* m_owner = nullptr;
  int32_t m_holdCount = 0;
  uint32_t m_flags = 0;
  uint32_t m_flags2 = 0;
  uint32_t m_markWord = 0;
  tPS_Element** m_watcher = nullptr;
  tPS_list* m_list = nullptr;
  tPS_Element* m_parent = nullptr;
  crvVec3 m_velocity{};
  float m_speedScale = 1.0f;
  crvVec3 m_position{};
  crvVec3 m_direction{0.0f, 1.0f, 0.0f};
  crvVec3 m_localOffset{};
  float m_delay = 0.0f;
  float m_lifetime = 0.0f;
  float m_age = 0.0f;
  float m_gravityFactor = 0.0f;
  float m_windFactor = 0.0f;
  ParticleSpawnParams m_spawn;
  int32_t m_effectId = 0;
};

}  // namespace crv
