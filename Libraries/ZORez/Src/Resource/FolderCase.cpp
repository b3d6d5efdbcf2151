/*
 * Walks the relative path one component at a time and lists a folder only when the component does
 * not exist as written, so a path already in the right case costs only existence checks.
 */
#include "zorez/Resource/FolderCase.h"

#include "zorez/Resource/ResourcePath.h"
#include "platform/System/Files.h"

namespace kv {

bool PathExists(const std::string& path) {
  return platform::FileExists(path) || platform::DirectoryExists(path);
}

std::string ResolveCaseInsensitive(const std::string& base, std::u16string_view relative) {
  std::string current = base;
  bool missing = false;  // once a folder is missing, nothing below it can be found
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find(u'/', start);
    if (end == std::u16string_view::npos) end = relative.size();
    const std::u16string_view part = relative.substr(start, end - start);
    start = end + 1;
    // Empty parts add nothing: "a//b" resolves like "a/b", and after the last "/" of "a/" the
    // empty tail ends the loop.
    if (part.empty()) {
      if (end == relative.size()) break;
      continue;
    }
    const std::string asWritten = Utf8FromWide(part);
    std::string next = platform::JoinPath(current, asWritten);
    if (!missing && !PathExists(next)) {
      const std::u16string wanted = LowerWide(part);
      bool found = false;
      // An empty current path means the current folder, which needs the name "." to be listed.
      for (const platform::DirectoryEntry& entry :
           platform::ListDirectory(current.empty() ? "." : current)) {
        if (LowerWide(WideFromUtf8(entry.name)) == wanted) {
          next = platform::JoinPath(current, entry.name);
          found = true;
          break;
        }
      }
      missing = !found;
    }
    current = std::move(next);
  }
  return current;
}

}  // namespace kv
