#pragma once
// app::InitiableModifierInstance<T>: the one published instance of a camera modifier class T (the
// explosion shake, the test flight, the cinematic camera, the campaign screen's fog of war). The
// owner that wants the modifier (the mission HUD root, a test) creates it, which also links it
// into the camera handler's list, and releases it, which unlinks and deletes it; everything else
// reaches it through Instance(), which is null while there is none.
// Rules: main thread. T derives from app::CameraModifier and from this class, and has a default
// constructor.
#include "app/Camera/CameraHandler.h"

namespace app {

template <class T>
class InitiableModifierInstance {
 public:
  static T* Instance() { return s_pInstance; }

  // Makes the instance and links it at the front or the end of the handler's list (when there is
  // a handler). An instance already made is kept and returned: one class, one instance.
  static T* Create(bool atFront) {
    if (s_pInstance != nullptr) return s_pInstance;
    s_pInstance = new T();
    if (CameraHandler* handler = CameraHandler::Instance()) handler->AddModifier(s_pInstance, atFront);
    return s_pInstance;
  }

  // Unlinks the instance from the handler (when there is one), deletes it and clears the pointer;
  // nothing without an instance.
  static void Release() {
    T* instance = s_pInstance;
    if (instance == nullptr) return;
    if (CameraHandler* handler = CameraHandler::Instance()) handler->RemoveModifier(instance);
    s_pInstance = nullptr;
    delete instance;
  }

 protected:
  InitiableModifierInstance() = default;
  ~InitiableModifierInstance() = default;

 private:
  static inline T* s_pInstance = nullptr;
};

}  // namespace app
