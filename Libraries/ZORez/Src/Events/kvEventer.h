#pragma once
// kv::kvEventer: base of every object that raises or listens to events (often a virtual base).
// It holds the object's eventer id at the event manager and gives it back on destruction.
// Rules: not copyable (an id has one owner); the id is -1 while not registered.
#include <cstdint>

#include "zorez/Text/kvString.h"

namespace kv {

class kvEventer {
 public:
  kvEventer() = default;
  kvEventer(const kvEventer&) = delete;
  kvEventer& operator=(const kvEventer&) = delete;
  // Unregisters the id while an event manager exists.
  virtual ~kvEventer();

  // The queue on which this object's listeners run: the main thread's queue (0) unless a class
  // says otherwise.
  virtual int32_t GetEventQueue() const { return 0; }
  // The id of the event this object raises under the given own name ("OnClick"), -1 when it
  // raises none by that name. Scripts find a control's events through it.
  virtual int32_t GetEventId(const kvString& eventName) const;

  // Registers object (usually the enclosing object) under name and keeps the id. An id held
  // before is given back first. False when no event manager exists.
  bool SetName(void* object, const kvString& name);
  // Registers "<own name>.<eventName>" with this eventer as sender; the event id, -1 when this
  // eventer is not registered.
  int32_t RegisterEvent(const kvString& eventName);

  int32_t GetEventerId() const { return m_eventerId; }
  bool IsRegistered() const { return m_eventerId != -1; }
  // What the destructor does, while the object lives on.
  void Unregister();

 protected:
  // For classes that register through the manager themselves.
  void SetEventerId(int32_t id) { m_eventerId = id; }

 private:
  int32_t m_eventerId = -1;
};

}  // namespace kv
