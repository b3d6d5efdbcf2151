#pragma once
// kv::kvSingleton<T>: the framework's created-on-first-use singleton. The first call of the getter
// creates T with operator new (usually from a static initialiser, on one thread); the object is
// deleted by a process-exit handler. T makes its constructor private and befriends kvSingleton<T>.
#include <cstdlib>

namespace kv {

template <class T>
class kvSingleton {
 public:
  // The one T, created on the first call. Must not be called after process exit began.
  static T& getInstance() {
    static const bool created = Create();
    (void)created;
    return *s_instance;
  }
  static T& Instance() { return getInstance(); }

 protected:
  kvSingleton() = default;
  ~kvSingleton() = default;

 private:
  static bool Create() {
    s_instance = new T();
    std::atexit(&Destroy);
    return true;
  }
  static void Destroy() {
    delete s_instance;
    s_instance = nullptr;
  }
  static inline T* s_instance = nullptr;
};

}  // namespace kv
