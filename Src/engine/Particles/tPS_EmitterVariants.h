#pragma once
// The emitter variants. tPS_Emitter_Emitter emits tPS_Emitter_Issuer emitters built from a
// template description; tPS_Emitter_3D_model emits model instances; tPS_Emitter_External_particles
// turns each particle into a debris piece of the physics manager; tPS_PhysX_Emitter only holds
// PhysX particles.
// Rules: main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Particles/tPS_Emitter.h"

namespace crv {

class PhysicsManager;

class tPS_Emitter_Emitter : public tPS_Emitter {
 public:
  // Template modes.
  static constexpr int32_t kTemplateEmits = 3;
  static constexpr int32_t kTemplateEmitsNothing = 2;

  tPS_Emitter_Emitter() = default;
  ~tPS_Emitter_Emitter() override;

  // Loads the template from the emitter record in that file; an empty file or another kind
  // leaves the emitter without one.
  void LoadTemplate(const std::u16string& fileName);
  void SetTemplate(std::unique_ptr<tPS_Emitter> emitter);
  tPS_Element* Emit() override;

  const tPS_Emitter* Template() const { return m_template.get(); }
  int32_t TemplateMode() const { return m_templateMode; }

 private:
  std::unique_ptr<tPS_Emitter> m_template;
  int32_t m_templateMode = kTemplateEmits;
};

class tPS_Emitter_Issuer : public tPS_Emitter {
 public:
  void FrameMove(float dt, const crvVec3* camera, FrameContext* context) override;
  tPS_Element* Emit() override;
};

class tPS_Emitter_3D_model : public tPS_Emitter {
 public:
  tPS_Emitter_3D_model() : tPS_Emitter(kModelEmitterCode) {}

  void SetModelName(const std::u16string& name) { m_modelName = name.substr(0, kMaxModelName); }
  const std::u16string& ModelName() const { return m_modelName; }
  // The effect record played where each model starts; data of kMaxModelData bytes or more is
  // refused.
  bool SetModelData(const uint8_t* bytes, size_t size);
  const std::vector<uint8_t>& ModelData() const { return m_modelData; }
  // Each particle is a model particle (tPS_3D_ModelController.h) with drawn start angles and spin
  // rates; a model that cannot be set ends the emission.
  tPS_Element* Emit() override;

  static constexpr size_t kMaxModelName = 255;
  static constexpr size_t kMaxModelData = 100000;

 protected:
  // Row 4: the model data (its length and bytes, or 0), then the name (256, 512 bytes).
  void SaveExtra(PS_StateWriter& writer) override;
  bool LoadExtra(PS_StateReader& reader, int32_t end) override;

 private:
  std::u16string m_modelName;
  std::vector<uint8_t> m_modelData;
};

class tPS_Emitter_External_particles : public tPS_Emitter {
 public:
  tPS_Emitter_External_particles();
  ~tPS_Emitter_External_particles() override;

  // The one shared placeholder, filled by each launch.
  tPS_Element* CreateParticle() override;
  // The placeholder becomes a debris piece; it stays with the emitter.
  void AddParticle(tPS_Element* particle) override;

  // Where the pieces go; null (the default): the current scene's physics manager.
  static void SetPhysicsManager(PhysicsManager* manager);

 private:
  std::unique_ptr<tPS_Element> m_placeholder;
};

class tPS_PhysX_Emitter : public tPS_Emitter {};

}  // namespace crv
