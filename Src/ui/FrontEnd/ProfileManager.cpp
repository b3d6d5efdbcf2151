#include "ui/FrontEnd/ProfileManager.h"

ProfileManager& ProfileManager::Instance() {
  static ProfileManager manager;
  return manager;
}
