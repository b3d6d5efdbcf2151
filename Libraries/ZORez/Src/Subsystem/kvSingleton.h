#pragma once
// kv::kvSingleton<T>: an object made on first use and deleted at process exit.
// Rules: the first call of Instance() creates the object with operator new (thread-safe) and
// registers the exit routine, which runs with the other statics' destructors in reverse order of
// creation. The exit routine clears the instance pointer before it deletes the object, so code
// that runs later (a static's destructor) never reaches the deleted object: Instance() then makes
// a new one, whose own exit routine deletes it in turn.
#include <atomic>
#include <cstdlib>
#include <mutex>

namespace kv {

template <class T>
class kvSingleton {
 public:
  // The one object, created on the first call.
  static T& Instance() {
    if (T* object = s_instance.load(std::memory_order_acquire)) return *object;
    return Create();
  }
  // The object when it exists (null before the first Instance() and after the exit routine).
  static T* Existing() { return s_instance.load(std::memory_order_acquire); }

 protected:
  kvSingleton() = default;
  ~kvSingleton() = default;

 private:
  static T& Create() {
    std::lock_guard<std::mutex> lock(s_creation);
    if (T* object = s_instance.load(std::memory_order_acquire)) return *object;
    T* object = new T();
    s_instance.store(object, std::memory_order_release);
    std::atexit(&ExitRoutine);
    return *object;
  }
  static void ExitRoutine() { delete s_instance.exchange(nullptr, std::memory_order_acq_rel); }

  // Constant-initialised: usable before any dynamic initialisation and after every destructor.
  static inline std::atomic<T*> s_instance{nullptr};
  static inline std::mutex s_creation;
};

}  // namespace kv
