// The saved form of crv::ItemControllersManager: its controllers in creation order.
#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/PointerSequence.h"
#include "engine/Scene/ItemControllersManager.h"

namespace crv {

void ItemControllersManager::serialize(kv::Archive& ar) {
  archive::pointerSequence(ar, m_controllers);
  // A controller the file named but never gave is of no use to the scene.
  if (ar.IsLoading() && ar.Failed()) m_controllers.remove(Pointer<ItemController>());
}

}  // namespace crv
