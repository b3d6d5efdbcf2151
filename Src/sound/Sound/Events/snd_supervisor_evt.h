#pragma once
// Sound supervisors: they decide which sources may play. Supervisors form a tree under the master
// supervisor; each holds a table of sources by system index. Once per sources update every
// supervisor ranks its sources by audibility and adds up its audible demand (own and of its
// descendants), then the number of playbacks it is given is shared among its children and the
// rest lets its best ranked sources play. The base class ranks nothing and hands nothing on; the
// working class for 3D sources is SoundSupervisor3D.
// Rules: main thread only. A supervisor owns its children (deleting it deletes them), not its
// sources or its parent. max_playbacks and min_playbacks are compared unsigned: -1 is no limit.
#include <functional>
#include <map>
#include <vector>

#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/kvString.h"

namespace snd_evt {

class _snd_system;
class _snd_source;

class _snd_supervisor : public kv::UsingClassFactory<_snd_supervisor> {
 public:
  static constexpr const char* kTypeName = "class snd_evt::_snd_supervisor";

  _snd_supervisor() = default;
  // Resets: leaves the tables, lets the sources go and deletes the children.
  virtual ~_snd_supervisor();
  _snd_supervisor(const _snd_supervisor&) = delete;
  _snd_supervisor& operator=(const _snd_supervisor&) = delete;

  // Resets, stores the system and the name; true.
  virtual bool initialize(_snd_system* system, const char16_t* name);
  // Leaves the system's table and the parent's children, lets the sources go (they keep their
  // state), deletes the children and forgets the figures; max_playbacks becomes -1.
  virtual void release();
  // The audibility update of the children, in order; derived classes rank and count too.
  virtual void update_audibility();
  // Hands the supervisor this many playbacks; nothing in the base.
  virtual void allocate_playbacks(unsigned int playbacks);

  // Moves it under another supervisor (null: none), to the end of its children; true.
  bool set_parent(_snd_supervisor* parent);
  // Enters the source under its system index when that key is free; false when taken.
  bool add_source(_snd_source* source);
  // Removes the entry of that key.
  void remove_source(int system_index);

  _snd_system* system() const { return m_system; }
  _snd_supervisor* parent() const { return m_parent; }
  const std::vector<_snd_supervisor*>& children() const { return m_children; }
  const kv::kvString& name() const { return m_name; }
  // Its sources by system index.
  std::map<int, _snd_source*>& sources() { return m_sources; }

  // The figures of the last audibility update (own sources and those of all descendants).
  unsigned int minimum_count() const { return m_minimumCount; }
  unsigned int extra_count() const { return m_extraCount; }
  float minimum_audibility() const { return m_minimumAudibility; }
  float extra_audibility() const { return m_extraAudibility; }
  float minimum_audibility_sum() const { return m_minimumAudibilitySum; }
  float extra_audibility_sum() const { return m_extraAudibilitySum; }

  // Written by the sound data after creation.
  int max_playbacks = -1;
  int min_playbacks = 0;
  float min_audibility = 0.0f;
  kv::kvString closeupper_name;

 protected:
  // Everything release forgets and the configuration too.
  void reset();

  // The ranking of the last update: audibility, highest first; one source per value.
  std::map<float, _snd_source*, std::greater<float>> m_ranking;
  unsigned int m_extraCount = 0;
  unsigned int m_minimumCount = 0;
  float m_extraAudibility = 0.0f;
  float m_extraAudibilitySum = 0.0f;
  float m_minimumAudibility = 0.0f;
  float m_minimumAudibilitySum = 0.0f;

 private:
  _snd_system* m_system = nullptr;
  kv::kvString m_name;
  _snd_supervisor* m_parent = nullptr;
  std::vector<_snd_supervisor*> m_children;
  std::map<int, _snd_source*> m_sources;
};

}  // namespace snd_evt
