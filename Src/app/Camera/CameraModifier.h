#pragma once
// app::CameraModifier: something that changes the camera each frame while it sits in the camera
// handler's modifier list (app/Camera/CameraHandler.h): a lock held by a scripted scene, the
// shake of explosions, a tracking mode. The handler walks its list in order; a modifier whose
// Update returns true stops the walk for the later ones.
// Rules: main thread; the list refers to modifiers, their owners delete them (and remove them
// from the list first).
namespace app {

class CameraModifier {
 public:
  virtual ~CameraModifier() = default;
  // One frame of the modifier's work; true keeps the later modifiers from running this frame.
  virtual bool Update() { return false; }
  virtual void SetActive(bool active) { m_bActive = active; }
  bool IsActive() const { return m_bActive; }

 private:
  bool m_bActive = false;
};

}  // namespace app
