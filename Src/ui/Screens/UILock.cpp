/*
 * Hands every caller the same mutex; C++ makes its first-call construction thread-safe.
 */
#include "ui/Screens/UILock.h"

std::recursive_mutex& UILock() {
  static std::recursive_mutex lock;
  return lock;
}
