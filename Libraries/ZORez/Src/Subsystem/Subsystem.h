#pragma once
// kv::Subsystem and kv::SubsystemImpl<T>: the long-lived services of the program.
// Rules: main thread only. A subsystem is created once, handed to the registry
// (Subsystem/SubsystemRegistry.h), which owns it until its shutdown deletes it, and is reached
// through its class's instance pointer, T::Instance(), which is null before registration and
// after shutdown.
//
// A concrete class names itself with a fixed text, as the registry and the log show it:
//   class kvEventManager : public SubsystemImpl<kvEventManager> {
//    public:
//     static constexpr const char* kTypeName = "kv::kvEventManager";
//     bool Initialize() override;  // boots its prerequisites with SubsystemRegistry::Require
//   };
#include <cstdint>

namespace kv {

class Subsystem {
 public:
  enum class State : uint8_t {
    Idle = 0x01,
    Activating = 0x02,
    ShuttingDown = 0x04,
    Active = 0x10,
    Failed = 0x20,
  };

  Subsystem() = default;
  virtual ~Subsystem() = default;
  Subsystem(const Subsystem&) = delete;
  Subsystem& operator=(const Subsystem&) = delete;

  // Starts the service after booting its prerequisites; false fails the boot.
  virtual bool Initialize() { return true; }
  // Stops the service; false is logged as a failed shutdown.
  virtual bool Shutdown() { return true; }
  // The class's fully qualified name ("kv::kvEventManager"), the registry key.
  virtual const char* GetTypeName() const = 0;
  // Publishes (or with null clears) the class's instance pointer.
  virtual void SetInstance(Subsystem* instance) = 0;

  State GetState() const { return m_state; }
  // For the registry only.
  void SetState(State state) { m_state = state; }

 private:
  State m_state = State::Idle;
};

template <class T>
class SubsystemImpl : public Subsystem {
 public:
  // The registered object of class T, or null.
  static T* Instance() { return s_instance; }

  const char* GetTypeName() const override { return T::kTypeName; }
  void SetInstance(Subsystem* instance) override { s_instance = dynamic_cast<T*>(instance); }

 private:
  static inline T* s_instance = nullptr;
};

}  // namespace kv
