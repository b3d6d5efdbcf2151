#pragma once
// app::CameraModifier: something that changes the camera each frame while it sits in the camera
// handler's modifier list (app/Camera/CameraHandler.h): a lock held by a scripted scene, the
// shake of explosions, a tracking mode, a test flight. The handler walks its list in order; a
// modifier whose Update returns true stops the walk for the later ones.
// app::CameraHoldingModifier: a modifier that holds the camera while it is active: switching it
// on adds one to the handler's lock count (which keeps the player's keys, mouse and screen
// borders off the camera), switching it off gives that one back.
// Rules: main thread; the list refers to modifiers, their owners delete them (and remove them
// from the list first). One instance per class is published and registered through
// app::InitiableModifierInstance (app/Camera/InitiableModifierInstance.h).
namespace app {

class CameraHandler;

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

class CameraHoldingModifier : public CameraModifier {
 public:
  // A holder deleted while on gives its one back.
  ~CameraHoldingModifier() override;
  // The count moves only when the state changes, so a second "on" takes no second lock that no
  // "off" would ever give back.
  void SetActive(bool active) override;

 private:
  // The handler whose count holds this modifier's one (null while off); a handler gone meanwhile
  // has nothing to give back.
  CameraHandler* m_pHolding = nullptr;
};

}  // namespace app
