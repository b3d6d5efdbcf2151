#pragma once
// crv::ParticlesService: the particles service ("crv::ParticlesSubsystem", in the application
// layer above) as the particle system sees it, found through
// kv::SubsystemRegistry::Find<ParticlesService>. The "particles" console command works only
// while the service is active.
// Rules: main thread.

namespace crv {

class ParticlesService {
 public:
  // The registry name of the particles service.
  static constexpr const char* kTypeName = "crv::ParticlesSubsystem";

  virtual ~ParticlesService() = default;
  // True while the service has started the particle system and not stopped it.
  virtual bool IsParticlesActive() const = 0;
};

}  // namespace crv
