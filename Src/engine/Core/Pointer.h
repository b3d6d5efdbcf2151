#pragma once
// crv::Pointer<T>: the engine's owning reference to a crv::Object-derived T. Non-null, it holds one
// reference: copying retains, destruction releases, and assignment retains the new object before
// it releases the old one, so assigning an object owned only by the old one is safe. Pointers
// compare and order by address, so they key ordered containers. Main thread only, as the objects.
#include <compare>
#include <cstddef>
#include <utility>

namespace crv {

template <class T>
class Pointer {
 public:
  Pointer() = default;
  Pointer(std::nullptr_t) {}
  Pointer(T* object) : m_object(object) {
    if (m_object) m_object->retain();
  }
  Pointer(const Pointer& other) : Pointer(other.m_object) {}
  template <class U>
  Pointer(const Pointer<U>& other) : Pointer(other.get()) {}
  Pointer(Pointer&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
  ~Pointer() {
    if (m_object) m_object->release();
  }

  Pointer& operator=(T* object) {
    if (object == m_object) return *this;
    if (object) object->retain();
    T* old = std::exchange(m_object, object);
    if (old) old->release();
    return *this;
  }
  Pointer& operator=(const Pointer& other) { return *this = other.m_object; }
  template <class U>
  Pointer& operator=(const Pointer<U>& other) {
    return *this = other.get();
  }
  Pointer& operator=(Pointer&& other) noexcept {
    if (this == &other) return *this;
    T* old = std::exchange(m_object, std::exchange(other.m_object, nullptr));
    if (old) old->release();
    return *this;
  }

  T* get() const { return m_object; }
  T* operator->() const { return m_object; }
  T& operator*() const { return *m_object; }
  explicit operator bool() const { return m_object != nullptr; }

  friend bool operator==(const Pointer& a, const Pointer& b) { return a.m_object == b.m_object; }
  friend bool operator==(const Pointer& a, const T* b) { return a.m_object == b; }
  friend std::strong_ordering operator<=>(const Pointer& a, const Pointer& b) {
    return std::compare_three_way()(a.m_object, b.m_object);
  }

 private:
  T* m_object = nullptr;
};

}  // namespace crv
