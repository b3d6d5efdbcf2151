/*
 * Works out per-user folders from the environment afresh at each call, with fallbacks under
 * HomeFolder or, for runtime files, a /tmp path carrying the user id.
 */
#include "platform/System/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {
namespace {

std::string FromEnv(const char* name) {
  const char* v = std::getenv(name);
  // A variable set to nothing counts as unset, so callers only test for an empty string.
  if (!v || !*v) return {};
  // "/home/u//" becomes "/home/u", while a lone "/" stays.
  std::string s(v);
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace

std::string HomeFolder() {
  std::string home = FromEnv("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

std::string DocumentsFolder() {
  std::string v = FromEnv("XDG_DOCUMENTS_DIR");
  return v.empty() ? HomeFolder() + "/Documents" : v;
}

std::string ConfigFolder() {
  std::string v = FromEnv("XDG_CONFIG_HOME");
  return v.empty() ? HomeFolder() + "/.config" : v;
}

std::string StateFolder() {
  std::string v = FromEnv("XDG_STATE_HOME");
  return v.empty() ? HomeFolder() + "/.local/state" : v;
}

std::string RuntimeFolder() {
  std::string v = FromEnv("XDG_RUNTIME_DIR");
  return v.empty() ? "/tmp/fieldrun-" + std::to_string(::getuid()) : v;
}

}  // namespace platform
