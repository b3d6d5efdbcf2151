#pragma once
// Text rules of resource paths, shared by the resource manager, its providers and package files.
// Resource paths are wide text, compared case-insensitively by lower-casing them once at the edge,
// and "\\" is the same separator as "/". Pure functions; any thread.
#include <string>
#include <string_view>

namespace kv {

// Lower-cases wide text (ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters).
std::u16string LowerWide(std::u16string_view text);

// Whether two wide texts hold the same units (compared a block at a time, not unit by unit).
bool SameText(std::u16string_view a, std::u16string_view b);

// Lower-cases the text and turns every "\\" into "/".
std::u16string NormaliseResourcePath(std::u16string_view path);
// The same into out, whose memory is reused (path must not be out itself).
void NormaliseResourcePath(std::u16string_view path, std::u16string& out);

// True when a normalised path inside a mount stays inside it: no ".." component, no empty
// component (so no leading "/", "//" or trailing "/"), no ":" (drive or device forms) and no
// zero character. The empty path (a mount's top) is allowed.
bool IsContainedRelativePath(std::u16string_view path);

// A normalised resource path split at its first "/": "mount/rest".
struct MountSplit {
  std::u16string_view mount;  // the text before the first "/" (all of it when there is none)
  std::u16string_view rest;   // the text after it (empty when there is none)
  bool hasSlash = false;
  // Whether the path stays inside its mount: the mount is not empty, not ".." and holds no ":",
  // and the rest is contained (IsContainedRelativePath).
  bool contained = false;
};
// Splits and checks in one pass over the path.
MountSplit SplitAtMount(std::u16string_view path);

// The mask rule of resource listings: "*" is the only wildcard and matching is exact. A mask
// without "*" matches the names that end with it; otherwise the first part must start the name,
// the middle parts follow in order, and the last part must end the name after everything matched
// before it (so "ab*b" does not match "ab").
bool MatchMask(std::u16string_view name, std::u16string_view mask);

// Splits a path at its last "/" or "\\": the folder part (empty when none) and the file name.
void SplitLastSeparator(std::u16string_view path, std::u16string* folder, std::u16string* name);

// Wide text from ASCII/UTF-8 literals and back, for paths at the POSIX boundary.
std::u16string WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::u16string_view text);

}  // namespace kv
