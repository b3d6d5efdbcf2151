#pragma once
// The close-up generator and its layers as the event system uses them: generators are made by
// class name and name, updated with the sources and told when the system is enabled or disabled;
// layers are made by class name. The chatter itself comes with the close-up work.
// Rules: main thread only.
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/kvString.h"

namespace snd_evt {

class _snd_system;
class _snd_source;

class _snd_closeupper : public kv::UsingClassFactory<_snd_closeupper> {
 public:
  static constexpr const char* kTypeName = "class snd_evt::_snd_closeupper";

  _snd_closeupper() = default;
  virtual ~_snd_closeupper() = default;
  _snd_closeupper(const _snd_closeupper&) = delete;
  _snd_closeupper& operator=(const _snd_closeupper&) = delete;

  // Stores the system and the name; true.
  virtual bool initialize(_snd_system* system, const char16_t* name);
  virtual void update(float now);
  virtual void on_system_enable();
  virtual void on_system_disable();
  // A 3D supervisor offers each of its sources once per update; false while nothing takes it.
  bool offer_source(_snd_source* source);
  const kv::kvString& name() const { return m_name; }

 private:
  _snd_system* m_system = nullptr;
  kv::kvString m_name;
};

class _snd_closeup_layer : public kv::UsingClassFactory<_snd_closeup_layer> {
 public:
  static constexpr const char* kTypeName = "class snd_evt::_snd_closeup_layer";

  _snd_closeup_layer() = default;
  virtual ~_snd_closeup_layer() = default;
  _snd_closeup_layer(const _snd_closeup_layer&) = delete;
  _snd_closeup_layer& operator=(const _snd_closeup_layer&) = delete;
};

}  // namespace snd_evt
