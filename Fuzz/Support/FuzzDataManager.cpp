/*
 * Makes a data manager that answers every resource read with the caller's text and refuses every
 * write.
 */
#include "fuzz/Support/FuzzDataManager.h"

namespace fuzz {

kv::kvDataManager& MakeDataManager(const std::string& text, DataManagerScope scope) {
  auto* manager = new kv::kvDataManager();
  if (scope == DataManagerScope::kProcessInstance) manager->SetInstance(manager);
  manager->Initialize();
  // Captures text by reference, so the string must outlive the manager.
  manager->SetResourceReader([&text](const kv::kvString&, std::string& bytes) {
    bytes = text;
    return true;
  });
  manager->SetResourceWriter([](const kv::kvString&, std::string_view) { return false; });
  return *manager;
}

}  // namespace fuzz
