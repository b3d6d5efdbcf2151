#pragma once
// app::CameraHandler: the camera that the main process updates every frame. A registered service
// that boots its prerequisites, starts each battle's view (SetWorldSize, from the display's scene
// set-up) and answers the console command "camera". The player's steering arrives with the input
// services; until then the frame step does nothing and the camera stays where it was put.
// Rules: main thread only.
#include <cstdint>
#include <list>

#include "app/Camera/CameraModifier.h"
#include "engine/Math/crvVec.h"
#include "zorez/Subsystem/Subsystem.h"

namespace kv {
class kvConsoleArgs;
}

namespace app {

class CameraHandler : public kv::SubsystemImpl<CameraHandler> {
 public:
  static constexpr const char* kTypeName = "app::CameraHandler";
  // The words after "camera" the console command takes.
  static constexpr const char16_t* kHelp =
      u"Camera interface. Syntax:\n  camera [bound|unbound]\n"
      u"  camera set [x y z    m00 m01 m02   m10 m11 m12   m20 m21 m22]\n  camera border [size_X size_Y]";

  ~CameraHandler() override;

  // Prerequisite crv::EngineSubsystem; registers the console command "camera". (The main process
  // enters Update as its camera frame step.)
  bool Initialize() override;
  // The camera's per-frame update.
  void Update() {}

  // Starts a battle's view: stores the world size (the bounds a bound camera keeps to), saves the
  // engine's sun direction and puts the camera at (500, 100, 500) looking along +x.
  void SetWorldSize(int32_t x, int32_t z);
  int32_t GetWorldSizeX() const { return m_nWorldSizeX; }
  int32_t GetWorldSizeZ() const { return m_nWorldSizeZ; }
  // The sun direction SetWorldSize saved.
  const crvVec3& GetSavedSunDirection() const { return m_vSavedSunDir; }
  // Bound (true, the start) keeps the camera inside the world; unbound lets it go anywhere.
  bool IsBound() const { return m_nBoundMode == 0; }
  void SetBound(bool bound) { m_nBoundMode = bound ? 0 : -1; }

  // The console command "camera"; word 1 names the parameter. False only for an unknown one.
  bool OnConsoleCommand(const kv::kvConsoleArgs& words);

  // Links the modifier at the front or the end of the modifier list (not owned). A modifier
  // already in the list is not linked twice.
  void AddModifier(CameraModifier* modifier, bool atFront);
  // Unlinks the modifier; nothing when it is not in the list.
  void RemoveModifier(CameraModifier* modifier);
  const std::list<CameraModifier*>& GetModifiers() const { return m_modifiers; }
  // How many holders lock the camera against the player's steering; scene code counts up and down
  // around its lock.
  int32_t GetLockCount() const { return m_nLockCount; }
  void IncrementLockCount() { ++m_nLockCount; }
  void DecrementLockCount() { --m_nLockCount; }

 private:
  int32_t m_nWorldSizeX = 0;
  int32_t m_nWorldSizeZ = 0;
  crvVec3 m_vSavedSunDir{};
  int32_t m_nBoundMode = 0;  // 0 bound, -1 unbound
  bool m_bCommandRegistered = false;
  std::list<CameraModifier*> m_modifiers;
  int32_t m_nLockCount = 0;
};

}  // namespace app
