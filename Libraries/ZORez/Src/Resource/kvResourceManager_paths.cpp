// The built-in path variables and the folder checks built on them. No manager state, no lock.
#include "zorez/CommandLine/ProductNames.h"
#include "zorez/Resource/kvResourceManager.h"
#include "platform/System/Files.h"
#include "platform/System/UserFolders.h"

namespace kv {

// Takes the name without its percent signs and leaves out untouched on failure.
bool kvResourceManager::GetPathVariable(const kvString& name, kvString& out) {
  std::string folder;
  if (name == u"COMPANY") {
    out = kMakerText;
    return true;
  }
  if (name == u"APPLICATION") {
    out = kProductText;
    return true;
  }
  // Calls back into this method through ExpandVariables. The recursion ends after one level
  // because neither inner name refers to USERDATA, and it fails when the documents folder is
  // unknown.
  if (name == u"USERDATA") return ExpandVariables(u"%MYDOCUMENTS%/%APPLICATION%", out);
  if (name == u"APPDATA") {
    folder = platform::ConfigFolder();
  } else if (name == u"MYDOCUMENTS") {
    folder = platform::DocumentsFolder();
  } else if (name == u"WORKDIR") {
    folder = platform::ExecutableDirectory();
  } else {
    return false;
  }
  // A folder that cannot be found makes the variable unknown.
  if (folder.empty()) return false;
  out = kvString::FromUtf8(folder);
  return true;
}

bool kvResourceManager::ExpandVariables(const kvString& text, kvString& out) {
  if (text.empty()) return false;
  // Collected apart from out, so a failure halfway through leaves the caller's string as it was.
  kvString result;
  size_t pos = 0;
  while (true) {
    const size_t open = text.find(u'%', pos);
    if (open == kvString::npos) break;
    const size_t close = text.find(u'%', open + 1);
    if (close == kvString::npos) return false;
    kvString value;
    // For "%WORKDIR%/data", open is 0 and close is 8, so the name is the 7 characters between them
    // and pos moves to 9, leaving "/data" for the final append. "%%" yields an empty name and
    // fails, so it cannot stand for a literal percent sign.
    if (!GetPathVariable(text.substr(open + 1, close - open - 1), value)) return false;
    result.append(text, pos, open - pos);
    result += value;  // inserted as it is, never expanded again
    pos = close + 1;
  }
  result.append(text, pos, kvString::npos);
  out = std::move(result);
  return true;
}

bool kvResourceManager::ExpandPath(const kvString& text, kvString& out, bool create) {
  kvString expanded;
  if (!ExpandVariables(text, expanded)) return false;
  for (char16_t& c : expanded) {
    if (c == u'\\') c = u'/';
  }
  const std::string folder = expanded.ToUtf8();
  if (create ? !platform::CreateDirectories(folder) : !platform::DirectoryExists(folder)) return false;
  // Reached only when the folder check passed; the result has forward slashes throughout.
  out = std::move(expanded);
  return true;
}

}  // namespace kv
