/*
 * Maps normalised module names to records that hold entry points and a load count; a handle is the
 * address of such a record. Loading raises the count and freeing lowers it. Entry look-ups need it
 * above zero, while replacing or removing a module needs it at zero. The error code is kept per
 * thread, but the map is shared.
 */
#include "platform/System/ModuleRegistry.h"

#include <memory>

namespace platform {

struct ModuleRecord {
  std::map<std::string, ModuleEntry, std::less<>> entries;
  uint32_t loads = 0;
};

namespace {

thread_local uint32_t t_lastError = 0;

std::u16string Key(std::u16string_view name) {
  std::u16string key(name);
  for (char16_t& c : key) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c == u'\\') c = u'/';
  }
  return key;
}

std::map<std::u16string, std::unique_ptr<ModuleRecord>>& Modules() {
  static std::map<std::u16string, std::unique_ptr<ModuleRecord>> modules;
  return modules;
}

// Compares addresses without reading through the handle, so a handle whose record was erased can
// still be tested. Callers must do this before they look at loads.
bool IsRegistered(ModuleHandle module) {
  for (const auto& [key, record] : Modules()) {
    if (record.get() == module) return true;
  }
  return false;
}

}  // namespace

bool RegisterModule(std::u16string_view name, std::map<std::string, ModuleEntry, std::less<>> entries) {
  // For a new name, operator[] inserts an empty pointer, which is filled below before the function
  // returns. The other functions rely on finding no empty pointer in the map.
  std::unique_ptr<ModuleRecord>& record = Modules()[Key(name)];
  if (record && record->loads > 0) return false;
  // An existing record is kept and only its entries change, so its address stays the same across a
  // new registration.
  if (!record) record = std::make_unique<ModuleRecord>();
  record->entries = std::move(entries);
  return true;
}

bool UnregisterModule(std::u16string_view name) {
  const auto found = Modules().find(Key(name));
  if (found == Modules().end() || found->second->loads > 0) return false;
  Modules().erase(found);
  return true;
}

ModuleHandle LoadModule(std::u16string_view name) {
  const auto found = Modules().find(Key(name));
  if (found == Modules().end()) {
    t_lastError = kModuleNotFound;
    return nullptr;
  }
  ++found->second->loads;
  t_lastError = 0;
  return found->second.get();
}

ModuleEntry FindModuleEntry(ModuleHandle module, std::string_view entryName) {
  if (module == nullptr || !IsRegistered(module) || module->loads == 0) {
    t_lastError = kModuleNotFound;
    return nullptr;
  }
  const auto found = module->entries.find(entryName);
  if (found == module->entries.end() || found->second == nullptr) {
    t_lastError = kModuleEntryNotFound;
    return nullptr;
  }
  // Success leaves the error code as it was, unlike LoadModule, so the code says something about
  // this call only after a null result.
  return found->second;
}

bool FreeModule(ModuleHandle module) {
  if (module == nullptr || !IsRegistered(module) || module->loads == 0) {
    t_lastError = kModuleNotFound;
    return false;
  }
  --module->loads;
  return true;
}

uint32_t ModuleLoadCount(std::u16string_view name) {
  const auto found = Modules().find(Key(name));
  return found == Modules().end() ? 0 : found->second->loads;
}

uint32_t LastModuleError() { return t_lastError; }
void SetLastModuleError(uint32_t code) { t_lastError = code; }

}  // namespace platform
