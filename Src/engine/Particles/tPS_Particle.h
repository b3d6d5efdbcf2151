#pragma once
// The leaves of the particle tree. tPS_Particle: a textured billboard drawn through the root's
// sprite. tPS_Particle_Base: the option word and the size that follows the parent's size
// timeline. tPS_Particle_Fx: a batched particle that writes its quad (six 56-byte vertices) into
// its batch shader every frame it is visible.
// Rules: main thread; a particle belongs to its emitter's particle list.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Particles/tPS_Element.h"

namespace crv {

class ParticleSpriteTexture;
class tPS_Emitter;

// The billboard a sprite particle draws: its size, texture and position.
class tDX_Billboard {
 public:
  static constexpr float kDefaultSize = 20.0f;

  tDX_Billboard();
  virtual ~tDX_Billboard();
  tDX_Billboard(const tDX_Billboard&) = delete;
  tDX_Billboard& operator=(const tDX_Billboard&) = delete;

  float BillboardSize() const { return m_size; }
  void SetBillboardSize(float size) { m_size = size; }
  const crvVec3& BillboardPosition() const { return m_billboardPosition; }
  const ParticleSpriteTexture* Texture() const { return m_texture.get(); }

 protected:
  float m_size = kDefaultSize;
  std::unique_ptr<ParticleSpriteTexture> m_texture;
  crvVec3 m_billboardPosition{};
};

class tPS_Particle : public tPS_Element, public tDX_Billboard {
 public:
  static constexpr const char* kDefaultTexture = "data//star.tga";

  // An empty or null name takes kDefaultTexture; the texture is loaded through the root's sprite
  // side (on its device; none without a side or a device).
  explicit tPS_Particle(const std::string& textureFile = {});
  ~tPS_Particle() override;

  void ApplySpawnParams(const ParticleSpawnParams& params) override;
  void FrameMove(float dt, const crvVec3* camera, FrameContext* context) override;
  void FrameRender(platform::d3d9::Device* device, uint32_t param) override;

  const std::string& TextureFile() const { return m_textureFile; }
  float SizeScale() const { return m_sizeScale; }
  // Sprite particles alive in the process.
  static int32_t LiveCount();

 private:
  std::string m_textureFile;
  float m_sizeScale = 1.0f;
};

class tPS_Particle_Base : public tPS_Element {
 public:
  // Option bits.
  static constexpr uint32_t kAnimated = 0x1;
  static constexpr uint32_t kEmitterSpace = 0x4;
  static constexpr uint32_t kFlatQuad = 0x8;

  explicit tPS_Particle_Base(int32_t classCode = kParticleBaseCode) : tPS_Element(classCode) {}

  // The element block, then the option word.
  void Save(PS_StateWriter& writer) override;
  bool Load(PS_StateReader& reader) override;

  uint32_t Options() const { return m_options; }
  void SetOptions(uint32_t options) { m_options = options; }
  // The spawn size, times the parent's size timeline at the normalised age with flag 0x400.
  float CurrentSize() const { return SizeFrom(ParentEmitter()); }
  // The parent when it is an emitter, else null.
  tPS_Emitter* ParentEmitter() const;

 protected:
  float SizeFrom(const tPS_Emitter* emitter) const;

 public:
  // age / lifetime; 1 for a lifetime that is not positive.
  float NormalisedAge() const { return Lifetime() > 0.0f ? Age() / Lifetime() : 1.0f; }

 private:
  uint32_t m_options = 0;
};

class tPS_Particle_Fx : public tPS_Particle_Base {
 public:
  struct Animation {
    int32_t columns = 1;
    int32_t rows = 1;
    float frameWidth = 1.0f;
    float frameHeight = 1.0f;
    int32_t frame = 0;
    int32_t frameCount = 1;
    float frameDuration = 1.0f;
    float timer = 0.0f;
  };
  struct Rect {
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
  };

  tPS_Particle_Fx(int32_t shaderId, const Rect& rect);
  ~tPS_Particle_Fx() override;

  // Batched particles come from one block pool so that a frame's pass walks memory that sits
  // together; a size other than this class's (a derived class) goes to the heap.
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size);

  crvVec3 GetDisplacement(float dt) const override;
  void FrameMove(float dt, const crvVec3* camera, FrameContext* context) override;
  // After the particle-base part: rectangle, animation, rotation, spin axis, shader parameter,
  // stretch and a self marker.
  void Save(PS_StateWriter& writer) override;
  bool Load(PS_StateReader& reader) override;

  // Cells a grid side may have: columns and rows from a file are clamped to 1..kMaxGridSide.
  static constexpr int32_t kMaxGridSide = 256;

  // Frame animation over a grid of the rectangle; `randomStart` picks the first frame at random.
  void SetAnimation(int32_t columns, int32_t rows, float rate, bool randomStart);
  // One random cell of the grid becomes the whole rectangle.
  void PickRandomFrame(int32_t columns, int32_t rows);
  void SetStretch(float length) {
    SetFlags(kStretched);
    m_stretch = length;
  }

  int32_t ShaderId() const { return m_shaderId; }
  const Rect& TextureRect() const { return m_rect; }
  const Animation& Anim() const { return m_animation; }
  float Rotation() const { return m_rotation; }
  void SetRotation(float angle) { m_rotation = angle; }
  float RotationSpeed() const { return m_rotationSpeed; }
  void SetRotationSpeed(float speed) { m_rotationSpeed = speed; }
  const crvVec3& SpinAxis() const { return m_spinAxis; }
  void SetSpinAxis(const crvVec3& axis) { m_spinAxis = axis; }
  float AxisSpeed() const { return m_axisSpeed; }
  void SetAxisSpeed(float speed) { m_axisSpeed = speed; }
  float ShaderParameter() const { return m_shaderParameter; }
  void SetShaderParameter(float p) { m_shaderParameter = p; }
  float StretchLength() const { return m_stretch; }
  // Batched particles alive in the process.
  static int32_t LiveCount();

 private:
  void WriteQuad(float size, const FrameContext& context, float r, float g, float b, float a);

  int32_t m_shaderId;
  Rect m_rect;
  Animation m_animation;
  float m_rotation = 0.0f;
  float m_rotationSpeed = 0.0f;
  float m_rotationFactor = 1.0f;
  crvVec3 m_spinAxis{};
  float m_axisSpeed = 1.0f;
  float m_shaderParameter = 1.0f;
  float m_stretch = 0.0f;
};

}  // namespace crv
