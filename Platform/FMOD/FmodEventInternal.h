#pragma once
// The event system's inner state behind the FMOD event classes; only the layer's own sources
// include it. Every member is touched under the low-level system's lock (Scope).
#include <cstdint>
#include <string>

#include "platform/FMOD/EventProjectFile.h"
#include "platform/FMOD/FmodEvent.h"
#include "platform/FMOD/FmodInternal.h"

namespace platform::fmod::detail {

struct EventSystemImpl;
struct ProjectImpl;
struct EventImpl;

struct CategoryImpl final : FMOD::EventCategory, Allocated {
  EventSystemImpl* system = nullptr;
  std::string name;
  CategoryImpl* parent = nullptr;
  Vector<CategoryImpl*> children;
  float volume = 1.0f;
  float pitch = 0.0f;  // raw units
  bool paused = false, mute = false;
  GroupImpl* group = nullptr;  // while the low-level system is initialized
  float Gain() const;         // down to master, 0 when any is muted
  bool Paused() const;
};

struct EventGroupImpl final : FMOD::EventGroup, Allocated {
  ProjectImpl* project = nullptr;
  int desc = 0;     // index into the project's description
  int sibling = 0;  // its index among its parent's groups
};

// A sound of an event: its length is known from the load, its low-level sound while its data is
// loaded.
struct SoundData {
  std::string file;
  bool stream = false;
  uint32_t frames = 0;
  int rate = 48000;
  SoundImpl* sound = nullptr;
};

struct ParameterImpl final : FMOD::EventParameter, Allocated {
  EventImpl* event = nullptr;
  int index = 0;
  float value = 0.0f;
};

enum class InstanceState { Idle, Playing, Stopping };

// An event: its info-only object (`info` true, one per event of a project) or an instance of it.
struct EventImpl final : FMOD::Event, Allocated {
  EventSystemImpl* system = nullptr;
  ProjectImpl* project = nullptr;
  EventGroupImpl* group = nullptr;
  const EventDesc* desc = nullptr;
  int index = 0;  // in its project
  unsigned int systemId = 0;
  bool info = true;
  EventImpl* definition = nullptr;  // the info-only event (itself for one)
  CategoryImpl* category = nullptr;

  // Properties.
  FMOD_VECTOR position, velocity, orientation;
  bool paused = false, mute = false;
  float volume = 1.0f;
  float pitch = 0.0f;  // raw units
  Vector<ParameterImpl*> parameters;
  FMOD_EVENT_CALLBACK callback = nullptr;
  void* userdata = nullptr;
  // The info-only event's: the user properties' values, by their place in the description.
  Vector<int32_t> properties;

  // The info-only event's: its instances, its sounds and the next one in order.
  Vector<EventImpl*> instances;
  Vector<SoundData> sounds;
  bool dataLoaded = false;
  size_t nextPick = 0;

  // An instance's run.
  InstanceState state = InstanceState::Idle;
  uint64_t startSerial = 0;
  double clock = 0.0;            // the system's time at its last advance
  SoundImpl* playing = nullptr;  // the sound picked (a programmer sound is the program's)
  double length = 0.0;           // seconds of the sound at its own pitch
  bool loops = false;
  double elapsed = 0.0;          // seconds into the sound
  bool releasing = false;
  double fade = 1.0;
  double releaseTime = 0.0;
  bool soundDone = false;        // its voice played the sound to its end
  VoiceImpl* voice = nullptr;
  uint64_t voiceSerial = 0;
  GroupImpl* channelGroup = nullptr;

  float VolumeFactor() const;  // definition, setVolume, curves and fade
  float PitchFactor() const;   // definition, setPitch and curves
  bool HasVoice() const { return voice && voice->sound && voice->serial == voiceSerial; }
};

struct ProjectImpl final : FMOD::EventProject, Allocated {
  EventSystemImpl* system = nullptr;
  ProjectDesc desc;
  Vector<EventGroupImpl*> groups;  // by description index
  Vector<EventImpl*> events;       // info-only events by project index
};

struct EventSystemImpl final : FMOD::EventSystem, Allocated {
  SystemImpl* low = nullptr;
  bool initialized = false;
  int maxChannels = 0;
  std::string mediaPath;
  Vector<ProjectImpl*> projects;
  CategoryImpl* master = nullptr;
  Vector<ReverbDesc> reverbs;
  FMOD_REVERB_PROPERTIES reverb;
  unsigned int nextSystemId = 1;
  uint64_t serial = 0;
  int callbackDepth = 0;  // callbacks running: projects are not unloaded under them

  double Now() const;
  // The media path joined with a file name.
  std::string MediaFile(std::string_view name) const;
  CategoryImpl* FindCategory(std::string_view path, bool create);
  void GiveCategoryGroups(CategoryImpl* category);

  // Instances.
  FMOD_RESULT Instance(EventImpl& definition, EventImpl*& out);
  FMOD_RESULT LoadData(EventImpl& definition);
  void FreeData(EventImpl& definition);
  FMOD_RESULT Start(EventImpl& instance);
  // Ends an instance: its voice goes, callback 4 when `tell`.
  void End(EventImpl& instance, bool tell);
  FMOD_RESULT Callback(EventImpl& event, FMOD_EVENT_CALLBACKTYPE type, void* param1, void* param2);
  float Audibility(const EventImpl& event) const;
  void ApplyVoice(EventImpl& instance);
  GroupImpl* InstanceGroup(EventImpl& instance);
  void AssignVoices();
  void Advance();
  // Brings an instance's time up to now under its present pitch, pause and fade (before one of
  // them changes); its end is still found by the next update.
  void CatchUp(EventImpl& instance);
  void ReleaseProject(ProjectImpl* project);
};

inline EventSystemImpl* Impl(FMOD::EventSystem* p) { return static_cast<EventSystemImpl*>(p); }
inline ProjectImpl* Impl(FMOD::EventProject* p) { return static_cast<ProjectImpl*>(p); }
inline EventGroupImpl* Impl(FMOD::EventGroup* p) { return static_cast<EventGroupImpl*>(p); }
inline EventImpl* Impl(FMOD::Event* p) { return static_cast<EventImpl*>(p); }
inline ParameterImpl* Impl(FMOD::EventParameter* p) { return static_cast<ParameterImpl*>(p); }
inline CategoryImpl* Impl(FMOD::EventCategory* p) { return static_cast<CategoryImpl*>(p); }

// Pitch in the given units as a factor on the rate, and back.
float PitchFactor(float pitch, FMOD_EVENT_PITCHUNITS units);
float PitchFromFactor(float factor, FMOD_EVENT_PITCHUNITS units);

}  // namespace platform::fmod::detail
