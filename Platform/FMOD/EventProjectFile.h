#pragma once
// The reader of event project files (docs/SOUND_PROJECTS.md): XML through platform/Xml's reader
// into a description that the event system builds its objects from. Every name, count, index,
// range and curve point is checked here, so that a description that reads is one the event
// system can build without further checks.
// Rules: pure (reads no file); any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FMOD/FmodEvent.h"

namespace platform::fmod {

// Bounds of a project file.
inline constexpr size_t kMaxProjectFileBytes = size_t{4} << 20;
inline constexpr size_t kMaxProjectNameLength = 64;   // names of projects, groups, events, ...
inline constexpr size_t kMaxSoundPathLength = 255;
inline constexpr int kMaxGroupDepth = 16;
inline constexpr int kMaxCategoryDepth = 8;
inline constexpr size_t kMaxProjectEvents = 4096;
inline constexpr size_t kMaxProjectGroups = 1024;
inline constexpr size_t kMaxProjectCategories = 256;
inline constexpr size_t kMaxProjectReverbs = 64;
inline constexpr size_t kMaxEventSounds = 64;
inline constexpr size_t kMaxEventParameters = 32;
inline constexpr size_t kMaxEventProperties = 32;
inline constexpr size_t kMaxCurvePoints = 32;
inline constexpr int kMaxEventInstances = 64;
inline constexpr size_t kMaxProjectElements = 65536;

struct CurvePoint {
  float x = 0, y = 0;
};

// Straight segments between points in rising x; flat before the first and after the last. An
// empty curve is 1 everywhere.
struct Curve {
  std::vector<CurvePoint> points;
  float At(float x) const;
};

struct ParameterDesc {
  std::string name;
  float minimum = 0.0f, maximum = 1.0f, value = 0.0f;
  bool sustain = false;
  float release = 0.0f;  // seconds of the fade after keyOff
  Curve volume, pitch;   // volume factor 0 to 1; pitch factor 1/16 to 16
};

// A user property of an event: a named whole number the program reads and writes.
struct EventPropertyDesc {
  std::string name;
  int value = 0;
};

struct SoundDesc {
  std::string file;  // below the media path
  bool stream = false;
};

enum class PickOrder { Sequential, Random };

struct EventDesc {
  std::string name;
  bool is3D = false;
  float volume = 1.0f;
  float pitch = 1.0f;  // a factor, 1/16 to 16
  float minDistance = 1.0f, maxDistance = 10000.0f;
  float rolloff = 1.0f;
  int priority = 128;  // 0 (first) to 256 (last)
  int instances = 1;
  bool loop = false;
  std::string category;  // path below "master"; empty: master itself
  PickOrder pick = PickOrder::Sequential;
  std::vector<SoundDesc> sounds;
  std::string programmer;  // a programmer sound's name instead of sounds; empty for none
  std::vector<ParameterDesc> parameters;  // by index
  std::vector<EventPropertyDesc> properties;  // in file order
  int group = -1;  // index into ProjectDesc::groups
};

struct GroupDesc {
  std::string name;
  int parent = -1;        // index into ProjectDesc::groups, -1 at the top
  std::vector<int> groups;  // child groups in file order
  std::vector<int> events;  // its events in file order
};

struct CategoryDesc {
  std::string path;  // below "master", "/" separated
  float volume = 1.0f;
  float pitch = 0.0f;  // raw units
};

struct ReverbDesc {
  std::string name;
  FMOD_REVERB_PROPERTIES properties;
};

struct ProjectDesc {
  std::string name;
  std::vector<GroupDesc> groups;
  std::vector<int> topGroups;
  std::vector<EventDesc> events;  // depth first, file order
  std::vector<CategoryDesc> categories;  // parents before children
  std::vector<ReverbDesc> reverbs;
};

// True with `project` filled; false with `error` telling what and where.
bool ReadEventProject(std::string_view bytes, ProjectDesc& project, std::string& error);

// True for a name the files may use: 1 to kMaxProjectNameLength printable ASCII characters
// without "/" and "\".
bool IsProjectName(std::string_view name);

}  // namespace platform::fmod
