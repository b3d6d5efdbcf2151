#pragma once
// The close-up generator and its layers: battle chatter around the listener. A generator is a
// named object of the sound system that owns an ordered list of layers; it only hands work on.
// The 3D supervisors offer it their sources during the supervisors' update, each source to the
// first layer that takes it; after the sources' update the system runs the generator's update,
// in which the layers start voices from what they took and then forget it. What a layer takes,
// when it speaks and what it plays is the layer's (SoundCloseupLayers.h).
// Rules:
// - Main thread only, inside the sound system's update.
// - The system's closeupper map and a generator's owner and name agree: a generator leaves the
//   map of its owner when it is bound again, released or destroyed.
// - A generator owns its layers; a layer is stopped (its slots removed) before it is deleted, so
//   no event callback can reach a deleted layer.
#include <memory>
#include <vector>

#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/kvString.h"

namespace snd_evt {

class _snd_system;
class _snd_source;
class _snd_closeup_layer;

class _snd_closeupper : public kv::UsingClassFactory<_snd_closeupper> {
 public:
  static constexpr const char* kTypeName = "class snd_evt::_snd_closeupper";

  _snd_closeupper() = default;
  // As release, then the list and the name go.
  virtual ~_snd_closeupper();
  _snd_closeupper(const _snd_closeupper&) = delete;
  _snd_closeupper& operator=(const _snd_closeupper&) = delete;

  // Deletes the layers (stopped first), leaves the map of the system it was bound to, stores the
  // system and the name; true. Entering the new system's map is create_closeupper's.
  virtual bool initialize(_snd_system* system, const char16_t* name);
  // Deletes the layers and leaves the owner's map; unbound afterwards.
  virtual void release();
  // Every layer's update, in list order.
  virtual void update(float now);
  virtual void on_system_enable();
  // Every layer stops its voices and keeps its playback slots.
  virtual void on_system_disable();

  // The source goes to the first layer that accepts it, with its squared distance from the
  // owner's first listener; false when none does (or without an owner).
  bool offer_source(_snd_source* source);
  // Stops every layer (removing their slots when destroying) and, with destroy, deletes them.
  void clear_layers(bool destroy);
  // Appends a layer that passed initialize and load; the generator owns it from now on.
  void add_layer(std::unique_ptr<_snd_closeup_layer> layer);

  _snd_system* system() const { return m_system; }
  const kv::kvString& name() const { return m_name; }
  const std::vector<std::unique_ptr<_snd_closeup_layer>>& layers() const { return m_layers; }

 private:
  // Removes this generator's entry from its owner's map.
  void leave_owner();

  _snd_system* m_system = nullptr;
  kv::kvString m_name;
  std::vector<std::unique_ptr<_snd_closeup_layer>> m_layers;
};

// The layer base: it takes nothing and plays nothing. Layers that the sound data makes derive
// from SoundCloseupLayer, which adds the reading of their settings.
class _snd_closeup_layer : public kv::UsingClassFactory<_snd_closeup_layer> {
 public:
  static constexpr const char* kTypeName = "class snd_evt::_snd_closeup_layer";

  _snd_closeup_layer() = default;
  virtual ~_snd_closeup_layer() = default;
  _snd_closeup_layer(const _snd_closeup_layer&) = delete;
  _snd_closeup_layer& operator=(const _snd_closeup_layer&) = delete;

  // stop_all with true, no update yet, bound to the system; true.
  virtual bool initialize(_snd_system* system);
  // stop_all with true, no update yet, unbound.
  virtual void release();
  // Whether the layer takes the source (at that squared distance from the listener); false.
  virtual bool accept_source(_snd_source* source, float distance_sq);
  // Stops the layer's voices; with remove_slots its playback slots go too. Nothing here.
  virtual void stop_all(bool remove_slots);
  // Remembers the time.
  virtual void update(float now);
  virtual void on_system_enable();
  // stop_all with false.
  virtual void on_system_disable();

  _snd_system* system() const { return m_system; }
  // 0 until the first update.
  float last_update() const { return m_lastUpdate; }

 protected:
  _snd_system* m_system = nullptr;
  float m_lastUpdate = 0.0f;
};

}  // namespace snd_evt
