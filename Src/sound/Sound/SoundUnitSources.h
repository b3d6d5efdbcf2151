#pragma once
// SoundSource3D<T>: the 3D sound source of one unit the display shows, T the state processor of
// the unit's kind (InfantryStateProcessor, TankStateProcessor, VehicleStateProcessor,
// ArtilleryStateProcessor, AircraftStateProcessor; registered as "source_infantry_class",
// "source_tank_class", "source_vehicle_class", "source_artillery_class" and
// "source_aircraft_class"). It follows its unit's item: the displacement since the last update
// gives the velocity its live events get; the display places it with reset every frame, so a
// unit that jumps is heard at once where it is, without a Doppler sweep.
// The processor is made by every successful initialize and deleted by release, by the next
// initialize and by the destructor; the named values and weapon words go with it.
// Rules: main thread only.
#include <memory>

#include "sound/Sound/SoundSources.h"
#include "sound/Sound/SoundStateProcessor.h"

namespace snd_evt {
class _snd_system;
}

template <class T>
class SoundSource3D : public SoundSourceBase {
 public:
  static constexpr const char* kTypeName = T::kSourceTypeName;

  ~SoundSource3D() override { m_processor.reset(); }

  bool initialize(snd_evt::_snd_system* system, int system_index, const char16_t* prototype_name) override {
    forget();
    const bool done = SoundSourceBase::initialize(system, system_index, prototype_name);
    if (done) m_processor = std::make_unique<T>(this);
    return done;
  }
  void release() override {
    forget();
    SoundSourceBase::release();
  }
  void set_position(const FMOD_VECTOR* at, const FMOD_VECTOR* forward, bool reset) override {
    if (reset) {
      m_displacement = FMOD_VECTOR{};
      if (at != nullptr) position = *at;
    } else if (at != nullptr) {
      m_displacement.x += at->x - position.x;
      m_displacement.y += at->y - position.y;
      m_displacement.z += at->z - position.z;
      position = *at;
    }
    if (forward != nullptr) orientation = *forward;
  }
  void update(float now) override {
    const float elapsed = now - m_lastUpdate;
    velocity = elapsed == 0.0f ? FMOD_VECTOR{}
                               : FMOD_VECTOR{m_displacement.x / elapsed, m_displacement.y / elapsed, m_displacement.z / elapsed};
    m_displacement = FMOD_VECTOR{};
    SoundSourceBase::update(now);
    m_lastUpdate = now;
  }
  SoundStateProcessor* get_state_processor() override { return m_processor.get(); }

  const FMOD_VECTOR& displacement() const { return m_displacement; }
  float last_update() const { return m_lastUpdate; }

 private:
  void forget() {
    m_processor.reset();
    m_displacement = FMOD_VECTOR{};
    m_lastUpdate = 0.0f;
  }

  FMOD_VECTOR m_displacement{};
  float m_lastUpdate = 0.0f;
  std::unique_ptr<T> m_processor;
};

using SoundSource3DInfantry = SoundSource3D<InfantryStateProcessor>;
using SoundSource3DTank = SoundSource3D<TankStateProcessor>;
using SoundSource3DVehicle = SoundSource3D<VehicleStateProcessor>;
using SoundSource3DArtillery = SoundSource3D<ArtilleryStateProcessor>;
using SoundSource3DAircraft = SoundSource3D<AircraftStateProcessor>;
