#pragma once
// Case-insensitive lookup of paths on a case-sensitive file system. Resource paths are lower
// case; the files on disk keep the case they were given. Pure functions over the file system;
// any thread.
#include <string>
#include <string_view>

namespace kv {

// The path on disk of `relative` ("/" separated, any case) below `base` (UTF-8; may be empty for
// the current folder). Each component is taken as written when it exists, else the first entry of
// its folder (in name order) whose lower-cased name equals its lower-cased text. Components that
// exist in neither form are kept as written, so the result also names files about to be created.
std::string ResolveCaseInsensitive(const std::string& base, std::u16string_view relative);

// True when the path names an existing file or folder.
bool PathExists(const std::string& path);

}  // namespace kv
