#pragma once
// The game's sound sources over the event layer's source.
// - SoundSourceBase: the common base; it offers the unit state processor (none here: the unit
//   sources add one).
// - SoundSource2D: plays without 3D placement (interface, music, mission sounds): its events get
//   pause, mute, volume and pitch but never 3D attributes, and a stolen event is let go quietly.
// - SoundSource2DAmbient: the battlefield ambience; while active it changes its work by the
//   ground under listener 0 (high above it, water, swamp or anything else).
// - SoundSource3DSpot: a 3D source with an enter / stay / leave protocol for the listener.
// Rules: main thread only. The ambient source is switched on and off from outside through the
// active flag (with resume and suspend), as every source is.
#include <memory>
#include <optional>
#include <vector>

#include "sound/Sound/Events/snd_source_evt.h"

class SoundStateProcessor;

class SoundSourceBase : public snd_evt::_snd_source {
 public:
  static constexpr const char* kTypeName = "class SoundSourceBase";

  // The unit's sound state, or null for a source without one.
  virtual SoundStateProcessor* get_state_processor();
};

class SoundSource2D : public SoundSourceBase {
 public:
  static constexpr const char* kTypeName = "class SoundSource2D";

  // Nothing: the live events of a 2D source keep the 3D attributes FMOD gives them.
  void update(float now) override;
  // Answers 0 and keeps the slot, active or not.
  FMOD_RESULT on_event_stolen(FMOD::Event* event, snd_evt::_snd_playback* playback, void* param1,
                              void* param2) override;
  // Pause, mute, volume and pitch; no 3D attributes. False for a null event or a failed call.
  bool prepare_event(FMOD::Event* event) override;
};

class SoundSource2DAmbient : public SoundSource2D {
 public:
  static constexpr const char* kTypeName = "class SoundSource2DAmbient";

  // Work ids of the prototype by the ground under the listener.
  static constexpr int kWorkGround = 0;
  static constexpr int kWorkSwamp = 2;
  static constexpr int kWorkWater = 3;
  static constexpr int kWorkHigh = 4;
  // Above the ground by this much (or more) the listener hears the high work.
  static constexpr float kHighAboveGround = 15.0f;
  // Flags of a battle map cell.
  static constexpr unsigned int kTerrainWater = 0x8000;
  static constexpr unsigned int kTerrainSwamp = 0x100000;

  // The terrain choice (the time is not used): applies the chosen work when it changes.
  void update(float now) override;
  int terrain_work_id() const { return m_terrainWorkId; }

 protected:
  // The ground height at a map point and the battle map's cell there (-1 outside the grid or
  // without a battle; nullopt while the logic holds the battle, which keeps the work as it is);
  // the engine's and the running battle's.
  virtual float ground_height(float x, float z);
  virtual std::optional<int> grid_cell(float x, float z);

 private:
  // Kept across suspend and resume; 4 only when made.
  int m_terrainWorkId = kWorkHigh;
};

class SoundSource3DSpot : public SoundSourceBase {
 public:
  static constexpr const char* kTypeName = "class SoundSource3DSpot";

  ~SoundSource3DSpot() override;
  void release() override;
  // The presence protocol: enter, stay or leave by where the listener is; no 3D attributes.
  void update(float now) override;
  virtual void on_enter();
  virtual void on_leave();
  virtual void on_stay();
  // True, whatever it is asked.
  virtual bool check(unsigned int first, unsigned int second);

  bool inside() const { return m_inside; }

 private:
  bool m_inside = false;
  // The listener is at the spot while this is not above 0.
  float m_presence = 0.0f;
  std::vector<std::unique_ptr<kv::kvString>> m_names;
};
