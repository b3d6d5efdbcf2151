#pragma once
// The game's supervisors. SoundSupervisor3D ranks its 3D sources by the audibility of their slot 0
// (what FMOD would give an instance at the source), counts its audible demand and shares the
// playbacks it is given among its children by that demand, letting its best own sources play
// with what is left. _snd_master_supervisor is the root of the tree: it updates each child and
// gives it its own max_playbacks, and is never limited itself.
// Rules: main thread only; run from the system's sources update.
#include "sound/Sound/Events/snd_supervisor_evt.h"

class SoundSupervisor3D : public snd_evt::_snd_supervisor {
 public:
  static constexpr const char* kTypeName = "class SoundSupervisor3D";

  // Children first, then the own ranking and the figures of the whole subtree.
  void update_audibility() override;
  // Shares of `playbacks` to the children, the rest to the best ranked own sources.
  void allocate_playbacks(unsigned int playbacks) override;

  // The ranking of the last update, highest audibility first.
  const std::map<float, snd_evt::_snd_source*, std::greater<float>>& ranking() const { return m_ranking; }
};

class _snd_master_supervisor : public snd_evt::_snd_supervisor {
 public:
  static constexpr const char* kTypeName = "class _snd_master_supervisor";

  // For each child in order: its update, then its allocation with its own max_playbacks.
  void update_audibility() override;
};
