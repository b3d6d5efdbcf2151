#pragma once
// kv::kvSingleton<T>: an object made on first use and deleted at process exit.
// Rules: the first call of Instance() creates the object with operator new (thread-safe); it is
// deleted after main returns, in reverse order of creation with the other statics; do not use it
// from destructors of statics that were created before it.
namespace kv {

template <class T>
class kvSingleton {
 public:
  // The one object, created on the first call.
  static T& Instance() {
    static Holder holder;
    return *holder.object;
  }

 protected:
  kvSingleton() = default;
  ~kvSingleton() = default;

 private:
  struct Holder {
    Holder() : object(new T()) {}
    ~Holder() { delete object; }
    T* object;
  };
};

}  // namespace kv
