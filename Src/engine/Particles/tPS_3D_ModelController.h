#pragma once
// Model particles: pieces of an effect (debris, shell casings, planks) that move like particles
// but are drawn as a 3D model of an engine item. tPS_3D_ModelController moves, turns and lands
// the piece and drags its follower element along; tModelAsParticleController takes its model from
// the process's model cache (PS_ModelCache.h) and is drawn by the particle render point, which
// calls DrawModel for every model particle registered during the particle render pass.
// Rules: main thread; a model particle belongs to its emitter's particle list and holds no
// reference on its cached geometry (the cache is emptied only at scene clean-up and shutdown).
#include <cstdint>
#include <string>

#include "engine/Math/crvMatrix.h"
#include "engine/Particles/tPS_Particle.h"

namespace crv {

class Camera1;
class GeometryNode;
class Renderer;

class tPS_3D_ModelController : public tPS_Particle_Base {
 public:
  // Rotation option bits.
  static constexpr uint32_t kSpinYaw = 0x1;
  static constexpr uint32_t kSpinPitch = 0x2;
  static constexpr uint32_t kSpinRoll = 0x4;
  static constexpr uint32_t kRestOnGround = 0x8;
  static constexpr uint32_t kSpinBits = kSpinYaw | kSpinPitch | kSpinRoll;
  // A landed piece sits this far above the ground.
  static constexpr float kRestHeight = 0.25f;
  // Element flag: the piece drifts along its axis.
  static constexpr uint32_t kAxisDrift = 0x200000;

  tPS_3D_ModelController() : tPS_Particle_Base(kModelControllerCode) {}
  // The follower forgets this piece first (its watcher slot points into it).
  ~tPS_3D_ModelController() override;

  crvVec3 GetDisplacement(float dt) const override;
  void FrameMove(float dt, const crvVec3* camera, FrameContext* context) override;
  void Save(PS_StateWriter& writer) override;
  bool Load(PS_StateReader& reader) override;

  // False here: a plain controller has no model.
  virtual bool SetModel(const std::u16string& /*itemFile*/) { return false; }
  // Turns the model by the angles (radians); nothing here.
  virtual void SetOrientation(float /*yaw*/, float /*pitch*/, float /*roll*/) {}
  // The ground under the point; here nothing is below (the largest float).
  virtual float GetGroundHeight(float x, float z) const;
  // Draws the model where the piece is; nothing here.
  virtual void DrawModel(Camera1* /*camera*/, Renderer* /*renderer*/) {}

  // The element moved with the piece; its watcher slot is pointed at this piece's field, so its
  // destruction clears it. Null for none.
  void SetFollower(tPS_Element* follower);
  tPS_Element* Follower() const { return m_follower; }

  bool Landed() const { return m_landed != 0; }
  const crvVec3& Axis() const { return m_axis; }
  float AxisSpeed() const { return m_axisSpeed; }
  void SetAxis(const crvVec3& axis, float speed) {
    m_axis = axis;
    m_axisSpeed = speed;
  }
  float Yaw() const { return m_angles.x; }
  float Pitch() const { return m_angles.y; }
  float Roll() const { return m_angles.z; }
  void SetAngles(float yaw, float pitch, float roll) { m_angles = {yaw, pitch, roll}; }
  uint32_t RotationOptions() const { return m_rotationOptions; }
  void SetRotationOptions(uint32_t options) { m_rotationOptions = options; }
  // Radians per second about yaw, pitch and roll.
  const crvVec3& Rates() const { return m_rates; }
  void SetRates(float yaw, float pitch, float roll) { m_rates = {yaw, pitch, roll}; }
  const float* Colour() const { return m_colour; }

 private:
  uint8_t m_landed = 0;
  crvVec3 m_axis{};
  float m_axisSpeed = 0.0f;
  tPS_Element* m_follower = nullptr;
  crvVec3 m_angles{};
  uint32_t m_rotationOptions = 0;
  crvVec3 m_rates{};
  float m_colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

class tModelAsParticleController : public tPS_3D_ModelController {
 public:
  // The scaling a model gets from SetModel (item files are authored in millimetres).
  static constexpr float kModelScale = 0.001f;

  // The cached model of the item file; true when there is one (the model matrix then scales by
  // kModelScale).
  bool SetModel(const std::u16string& itemFile) override;
  // The Direct3D yaw-pitch-roll rotation, scaled first by the particle's size unless it is
  // exactly 1.
  void SetOrientation(float yaw, float pitch, float roll) override;
  // The terrain height (corvidEngGetPointMapHeight).
  float GetGroundHeight(float x, float z) const override;
  // Hands the model matrix, placed at the particle, and the colour to the model and draws its
  // current level of detail.
  void DrawModel(Camera1* camera, Renderer* renderer) override;
  // The render point draws models; until one exists nothing is registered.
  void FrameRender(platform::d3d9::Device* device, uint32_t param) override;

  GeometryNode* Model() const { return m_model; }
  const STRIDE_FLOAT16& ModelMatrix() const { return m_modelMatrix; }

 private:
  GeometryNode* m_model = nullptr;
  STRIDE_FLOAT16 m_modelMatrix{};
};

// The Direct3D yaw-pitch-roll matrix (row vectors): roll about z, then pitch about x, then yaw
// about y.
STRIDE_FLOAT16 PS_YawPitchRollMatrix(float yaw, float pitch, float roll);

}  // namespace crv
