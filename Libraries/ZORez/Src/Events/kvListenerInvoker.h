#pragma once
// Listener invokers: a member function of a listening object, bound to an event by the event
// manager (Events/kvEventManager.h). The manager owns every invoker through its binding.
#include <type_traits>

namespace kv {

class kvListenerInvokerBase {
 public:
  virtual ~kvListenerInvokerBase() = default;
  // Calls the bound member function.
  virtual void Invoke() = 0;
  // True when other calls the same member function of the same object of the same class.
  virtual bool IsSameAs(const kvListenerInvokerBase& other) const = 0;
};

template <class T>
class kvListenerInvoker final : public kvListenerInvokerBase {
 public:
  using Method = void (T::*)();

  kvListenerInvoker(T* object, Method method) : m_object(object), m_method(method) {}

  void Invoke() override { (m_object->*m_method)(); }

  bool IsSameAs(const kvListenerInvokerBase& other) const override {
    const auto* same = dynamic_cast<const kvListenerInvoker<T>*>(&other);
    return same && same->m_object == m_object && same->m_method == m_method;
  }

 private:
  T* m_object;
  Method m_method;
};

}  // namespace kv
