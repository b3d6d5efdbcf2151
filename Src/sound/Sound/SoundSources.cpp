#include "sound/Sound/SoundSources.h"

#include "engine/Facade/corvidEng.h"
#include "logic/Lockstep/GameClient.h"
#include "sound/Sound/Events/snd_common_evt.h"
#include "sound/Sound/Events/snd_system_evt.h"

SoundStateProcessor* SoundSourceBase::get_state_processor() { return nullptr; }

void SoundSource2D::update(float) {}

FMOD_RESULT SoundSource2D::on_event_stolen(FMOD::Event*, snd_evt::_snd_playback*, void*, void*) { return FMOD_OK; }

bool SoundSource2D::prepare_event(FMOD::Event* event) {
  if (event == nullptr) return false;
  return snd_evt::snd_set_paused(event, paused) && snd_evt::snd_set_muted(event, muted) &&
         snd_evt::snd_set_volume(event, volume) && snd_evt::snd_set_pitch(event, pitch);
}

float SoundSource2DAmbient::ground_height(float x, float z) { return corvidEngGetPointMapHeight(x, z); }

std::optional<int> SoundSource2DAmbient::grid_cell(float x, float z) {
  // The map point of the listener's x and z. Every frame asks: it never waits for the logic,
  // which may be waiting for this thread while it makes a battle.
  return logic::TryGetBattleGridCell(common::PointT<float>{x, z});
}

void SoundSource2DAmbient::update(float) {
  if (!active || system() == nullptr) return;
  FMOD_VECTOR listener{};
  if (!system()->get_listener_attributes(0, &listener, nullptr, nullptr, nullptr)) return;
  const float height = listener.y - ground_height(listener.x, listener.z);
  int id = kWorkHigh;
  if (height < kHighAboveGround) {
    const std::optional<int> known = grid_cell(listener.x, listener.z);
    if (!known) return;
    // -1 (outside the grid) has every bit set: water.
    const auto cell = static_cast<unsigned int>(*known);
    id = kWorkGround;
    if ((cell & kTerrainWater) != 0) {
      id = kWorkWater;
    } else if ((cell & kTerrainSwamp) != 0) {
      id = kWorkSwamp;
    }
  }
  if (id == m_terrainWorkId) return;
  // Stored also when there is no such work, so the same ground does not ask again.
  m_terrainWorkId = id;
  if (prototype() != nullptr) apply(prototype()->find_work_by_id(id));
}

SoundSource3DSpot::~SoundSource3DSpot() { SoundSource3DSpot::release(); }

void SoundSource3DSpot::release() {
  m_names.clear();
  m_inside = false;
  m_presence = 0.0f;
  SoundSourceBase::release();
}

void SoundSource3DSpot::update(float) {
  if (!active || system() == nullptr) return;
  FMOD_VECTOR listener{};
  if (!system()->get_listener_attributes(0, &listener, nullptr, nullptr, nullptr)) return;
  // NaN is not at the spot.
  const bool atSpot = m_presence <= 0.0f;
  if (atSpot && !m_inside) {
    on_enter();
    m_inside = true;
  } else if (!atSpot && m_inside) {
    on_leave();
    m_inside = false;
  } else {
    on_stay();
    m_inside = atSpot;
  }
}

void SoundSource3DSpot::on_enter() {}
void SoundSource3DSpot::on_leave() {}
void SoundSource3DSpot::on_stay() {}
bool SoundSource3DSpot::check(unsigned int, unsigned int) { return true; }
