#pragma once
// The event system the sound layer plays through: our own classes in the shape of the calls the
// sound system makes (EventSystem, EventProject, EventGroup, Event, EventParameter,
// EventCategory), over the low-level system of platform/FMOD/Fmod.h. Event projects are the
// project's own XML files (docs/SOUND_PROJECTS.md), read through the layer's file reader.
//
// Rules:
// - Every call answers an FMOD_RESULT; output pointers are written only on success.
// - Objects come from the event system and live until their project is unloaded (groups,
//   events, parameters) or the system is released (categories). Event instances are the
//   system's: a caller holds one from getEvent until it ends, then it may be handed out again.
// - Time is the frames rendered (loopback driver) or the layer's clock (a device, the no-sound
//   output, no init at all); instances end, and their ends are told, only in EventSystem::update.
// - Callbacks run inside the layer's calls on the calling thread, under the system's lock (a
//   callback may call the layer again).
// - Any thread: each event system serialises its calls under its low-level system's lock.
#include <cstdint>

#include "platform/FMOD/Fmod.h"

namespace FMOD {
class EventSystem;
class EventProject;
class EventGroup;
class Event;
class EventParameter;
class EventCategory;
}  // namespace FMOD

// Results of the event system beyond the low-level ones.
inline constexpr FMOD_RESULT FMOD_ERR_EVENT_NOT_FOUND = static_cast<FMOD_RESULT>(13);  // no such event, group or project
inline constexpr FMOD_RESULT FMOD_ERR_EVENT_FAILED = static_cast<FMOD_RESULT>(14);  // an instance could not be had or started
inline constexpr FMOD_RESULT FMOD_ERR_EVENT_INFOONLY = static_cast<FMOD_RESULT>(15);  // the call needs an instance
inline constexpr FMOD_RESULT FMOD_ERR_EVENT_ALREADY_LOADED = static_cast<FMOD_RESULT>(16);  // a project of that name is loaded

using FMOD_EVENT_MODE = uint32_t;
inline constexpr FMOD_EVENT_MODE FMOD_EVENT_DEFAULT = 0x0;
inline constexpr FMOD_EVENT_MODE FMOD_EVENT_INFOONLY = 0x4;

using FMOD_EVENT_INITFLAGS = uint32_t;
inline constexpr FMOD_EVENT_INITFLAGS FMOD_EVENT_INIT_NORMAL = 0x0;

// What loadEventData loads; both kinds are loaded whatever is asked.
using FMOD_EVENT_RESOURCE = int32_t;
inline constexpr FMOD_EVENT_RESOURCE FMOD_EVENT_RESOURCE_STREAMS_AND_SAMPLES = 0;

enum FMOD_EVENT_PITCHUNITS : int32_t {
  FMOD_EVENT_PITCHUNITS_RAW = 0,        // -1 to 1 over four octaves down and up; 0 is the sound's own pitch
  FMOD_EVENT_PITCHUNITS_OCTAVES = 1,
  FMOD_EVENT_PITCHUNITS_SEMITONES = 2,
  FMOD_EVENT_PITCHUNITS_TONES = 3,
};

// Callback types. For STOLEN the answer FMOD_ERR_EVENT_KEEP keeps the old instance (and the new
// start fails); for SOUNDDEF_CREATE param1 is the programmer sound's name (const char*) and
// param2 an FMOD::Sound** the program fills with a sound of its own (the event does not own it).
enum FMOD_EVENT_CALLBACKTYPE : int32_t {
  FMOD_EVENT_CALLBACKTYPE_STOLEN = 3,
  FMOD_EVENT_CALLBACKTYPE_EVENTFINISHED = 4,
  FMOD_EVENT_CALLBACKTYPE_SOUNDDEF_CREATE = 6,
  FMOD_EVENT_CALLBACKTYPE_EVENTSTARTED = 9,
};

using FMOD_EVENT_CALLBACK = FMOD_RESULT (*)(FMOD::Event* event, FMOD_EVENT_CALLBACKTYPE type, void* param1,
                                            void* param2, void* userdata);

// What getInfo tells of an event. audibility = the event's volumes (its definition, setVolume,
// its parameters' curves) x its categories' volumes x the distance attenuation from listener 0
// (the mixer's inverse distance, clamped), 0 when muted.
struct FMOD_EVENT_INFO {
  int32_t projectid = 0;         // its index in its project
  unsigned int systemid = 0;     // unique among the loaded projects
  float audibility = 0.0f;
  int32_t channelsplaying = 0;   // sounds of the instance running, heard or not
  int32_t instancesactive = 0;   // instances of the event running
  int32_t maxinstances = 0;
  unsigned int lengthms = 0;     // the sound picked (the first for an info-only event); 0xFFFFFFFF loops
  unsigned int positionms = 0;
};

struct FMOD_EVENT_PROJECTINFO {
  int32_t index = 0;  // in the order the projects were loaded
  char name[128] = {};
  int32_t numevents = 0;
  int32_t numgroups = 0;     // groups at the top of the project
  int32_t numinstances = 0;  // instances running
};

// Reverb of the mix (OpenAL Soft's EFX reverb on one auxiliary slot), EFX's ranges. enabled 0
// switches the reverb off.
struct FMOD_REVERB_PROPERTIES {
  int32_t enabled = 0;
  float density = 1.0f;               // 0 to 1
  float diffusion = 1.0f;             // 0 to 1
  float gain = 0.32f;                 // 0 to 1
  float gainhf = 0.89f;               // 0 to 1
  float decaytime = 1.49f;            // 0.1 to 20 s
  float decayhfratio = 0.83f;         // 0.1 to 2
  float reflectionsgain = 0.05f;      // 0 to 3.16
  float reflectionsdelay = 0.007f;    // 0 to 0.3 s
  float lategain = 1.26f;             // 0 to 10
  float latedelay = 0.011f;           // 0 to 0.1 s
  float airabsorptiongainhf = 0.994f; // 0.892 to 1
  float roomrolloff = 0.0f;           // 0 to 10
};

namespace FMOD {

FMOD_RESULT EventSystem_Create(EventSystem** system);

class EventSystem {
 public:
  // Unloads every project and releases the low-level system.
  FMOD_RESULT release();
  FMOD_RESULT getVersion(unsigned int* version);
  // The low-level system: drivers, output and settings before init, sounds, recording.
  FMOD_RESULT getSystemObject(System** system);
  // Opens the low-level system (System::init with the channels as the mixed voices' virtual
  // count) and gives the categories their channel groups. Without it events still start, end
  // and call back; nothing is mixed.
  FMOD_RESULT init(int max_channels, FMOD_INITFLAGS flags, void* extra_driver_data,
                   FMOD_EVENT_INITFLAGS event_flags = FMOD_EVENT_INIT_NORMAL);
  // Moves time on: instances end, parameters and fades reach the voices, the most audible
  // instances get the mixed voices; then the low-level update.
  FMOD_RESULT update();

  // The folder project files and their sounds are read from (relative, "/" or "\" separated).
  FMOD_RESULT setMediaPath(const char* path);
  // A project file below the media path. The whole file is checked (and every sound it names
  // read) before anything is made: a bad one answers FMOD_ERR_FORMAT (FMOD_ERR_FILE_NOT_FOUND for
  // a file that does not read) with one log record and leaves the loaded projects as they were.
  // load_info must be null.
  FMOD_RESULT load(const char* name, const void* load_info, EventProject** project);
  // Unloads every project; their instances end at once.
  FMOD_RESULT unload();
  FMOD_RESULT getProject(const char* name, EventProject** project);
  FMOD_RESULT getNumProjects(int* count);
  FMOD_RESULT getProjectByIndex(int index, EventProject** project);

  // "project/group/.../event": the info-only event, or an instance (an idle one of the event,
  // else a new one: an event has at most one instance more than its limit lets play). An instance
  // takes the info-only event's 3D attributes, pause, mute, volume and pitch, and its parameters'
  // start values; its sounds are loaded (after init) if they were not.
  FMOD_RESULT getEvent(const char* path, FMOD_EVENT_MODE mode, Event** event);
  FMOD_RESULT getEventBySystemID(unsigned int system_id, FMOD_EVENT_MODE mode, Event** event);

  // The category tree: "master" at the top, the projects' categories below it. Names are paths
  // from "master" ("master/sfx/guns" or "sfx/guns").
  FMOD_RESULT getCategory(const char* name, EventCategory** category);
  FMOD_RESULT getNumCategories(int* count);  // 1: master
  FMOD_RESULT getCategoryByIndex(int index, EventCategory** category);

  // Reverb presets of the loaded projects by name (index: its place among them).
  FMOD_RESULT getReverbPreset(const char* name, FMOD_REVERB_PROPERTIES* properties, int* index);
  FMOD_RESULT setReverbProperties(const FMOD_REVERB_PROPERTIES* properties);
  FMOD_RESULT getReverbProperties(FMOD_REVERB_PROPERTIES* properties);

  FMOD_RESULT set3DNumListeners(int count);
  FMOD_RESULT get3DNumListeners(int* count);
  FMOD_RESULT set3DListenerAttributes(int listener, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                      const FMOD_VECTOR* forward, const FMOD_VECTOR* up);
  FMOD_RESULT get3DListenerAttributes(int listener, FMOD_VECTOR* position, FMOD_VECTOR* velocity,
                                      FMOD_VECTOR* forward, FMOD_VECTOR* up);

 protected:
  EventSystem() = default;
  ~EventSystem() = default;
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;
};

class EventProject {
 public:
  // Unloads this project alone.
  FMOD_RESULT release();
  FMOD_RESULT getInfo(FMOD_EVENT_PROJECTINFO* info);
  FMOD_RESULT getNumEvents(int* count);
  // Events in the order of the file (depth first).
  FMOD_RESULT getEventByProjectID(int index, FMOD_EVENT_MODE mode, Event** event);
  FMOD_RESULT getNumGroups(int* count);  // the groups at the top
  FMOD_RESULT getGroupByIndex(int index, bool cache_events, EventGroup** group);
  FMOD_RESULT getGroup(const char* name, bool cache_events, EventGroup** group);
  FMOD_RESULT stopAllEvents(bool immediate);

 protected:
  EventProject() = default;
  ~EventProject() = default;
  EventProject(const EventProject&) = delete;
  EventProject& operator=(const EventProject&) = delete;
};

class EventGroup {
 public:
  // The group's own index among its siblings and its name (valid while the project is loaded).
  FMOD_RESULT getInfo(int* index, char** name);
  FMOD_RESULT getParentGroup(EventGroup** group);  // null output at the top of the project
  FMOD_RESULT getParentProject(EventProject** project);
  FMOD_RESULT getNumGroups(int* count);
  FMOD_RESULT getGroupByIndex(int index, bool cache_events, EventGroup** group);
  FMOD_RESULT getNumEvents(int* count);
  FMOD_RESULT getEventByIndex(int index, FMOD_EVENT_MODE mode, Event** event);
  // The sounds of its events and of its groups' events (needs init; without it only their
  // lengths are known).
  FMOD_RESULT loadEventData(FMOD_EVENT_RESOURCE resource = FMOD_EVENT_RESOURCE_STREAMS_AND_SAMPLES,
                            FMOD_EVENT_MODE mode = FMOD_EVENT_DEFAULT);
  // Frees them (one event's, or all when event is null); their instances end at once.
  FMOD_RESULT freeEventData(Event* event = nullptr, bool wait_until_ready = true);

 protected:
  EventGroup() = default;
  ~EventGroup() = default;
  EventGroup(const EventGroup&) = delete;
  EventGroup& operator=(const EventGroup&) = delete;
};

class Event {
 public:
  // An instance goes back to its event (stopped at once); an info-only event answers OK.
  FMOD_RESULT release(bool free_event_data = false, bool wait_until_ready = true);
  // Instances only. Picks its sound (a programmer sound by callback 6), calls back 9 and plays;
  // at the instance limit or the channel count the oldest (least audible) instance is stolen
  // (callback 3; the answer FMOD_ERR_EVENT_KEEP keeps it and start answers FMOD_ERR_EVENT_FAILED).
  FMOD_RESULT start();
  // Not immediate: the instance ends at the next update; immediate: at once. Either way
  // callback 4 tells the end.
  FMOD_RESULT stop(bool immediate = false);
  FMOD_RESULT getInfo(int* index, char** name, FMOD_EVENT_INFO* info);
  FMOD_RESULT getParentGroup(EventGroup** group);
  FMOD_RESULT getCategory(EventCategory** category);
  // The instance's own channel group (its channels while it has a voice); needs init.
  FMOD_RESULT getChannelGroup(ChannelGroup** group);
  FMOD_RESULT setCallback(FMOD_EVENT_CALLBACK callback, void* userdata);
  // A user property of the event (a whole number its file gives, shared by the event and its
  // instances); FMOD_ERR_EVENT_NOT_FOUND for a name the event does not have.
  FMOD_RESULT getProperty(const char* name, int* value);
  FMOD_RESULT setProperty(const char* name, const int* value);
  FMOD_RESULT getNumParameters(int* count);
  FMOD_RESULT getParameterByIndex(int index, EventParameter** parameter);
  FMOD_RESULT getParameter(const char* name, EventParameter** parameter);
  FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                              const FMOD_VECTOR* orientation = nullptr);
  FMOD_RESULT get3DAttributes(FMOD_VECTOR* position, FMOD_VECTOR* velocity, FMOD_VECTOR* orientation = nullptr);
  FMOD_RESULT setPaused(bool paused);
  FMOD_RESULT getPaused(bool* paused);
  FMOD_RESULT setMute(bool mute);
  FMOD_RESULT getMute(bool* mute);
  FMOD_RESULT setVolume(float volume);  // 0 to 1
  FMOD_RESULT getVolume(float* volume);
  FMOD_RESULT setPitch(float pitch, FMOD_EVENT_PITCHUNITS units = FMOD_EVENT_PITCHUNITS_RAW);
  FMOD_RESULT getPitch(float* pitch, FMOD_EVENT_PITCHUNITS units = FMOD_EVENT_PITCHUNITS_RAW);

 protected:
  Event() = default;
  ~Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
};

class EventParameter {
 public:
  FMOD_RESULT getInfo(int* index, char** name);
  FMOD_RESULT getRange(float* minimum, float* maximum);
  // Clamped into its range.
  FMOD_RESULT setValue(float value);
  FMOD_RESULT getValue(float* value);
  // Releases a sustained event: it fades out over its release time and ends.
  FMOD_RESULT keyOff();

 protected:
  EventParameter() = default;
  ~EventParameter() = default;
  EventParameter(const EventParameter&) = delete;
  EventParameter& operator=(const EventParameter&) = delete;
};

class EventCategory {
 public:
  FMOD_RESULT getInfo(int* index, char** name);
  FMOD_RESULT getParentCategory(EventCategory** category);
  FMOD_RESULT getNumCategories(int* count);
  FMOD_RESULT getCategoryByIndex(int index, EventCategory** category);
  FMOD_RESULT getCategory(const char* name, EventCategory** category);
  FMOD_RESULT setVolume(float volume);  // 0 to 1, on its voices and those of the categories below
  FMOD_RESULT getVolume(float* volume);
  FMOD_RESULT setPitch(float pitch, FMOD_EVENT_PITCHUNITS units = FMOD_EVENT_PITCHUNITS_RAW);
  FMOD_RESULT getPitch(float* pitch, FMOD_EVENT_PITCHUNITS units = FMOD_EVENT_PITCHUNITS_RAW);
  FMOD_RESULT setPaused(bool paused);
  FMOD_RESULT getPaused(bool* paused);
  FMOD_RESULT setMute(bool mute);
  FMOD_RESULT getMute(bool* mute);
  // Its channel group, which takes DSPs (needs init).
  FMOD_RESULT getChannelGroup(ChannelGroup** group);
  FMOD_RESULT stopAllEvents();

 protected:
  EventCategory() = default;
  ~EventCategory() = default;
  EventCategory(const EventCategory&) = delete;
  EventCategory& operator=(const EventCategory&) = delete;
};

}  // namespace FMOD

namespace platform::fmod {

// Whether the event system would find a project or sound file of this name below its media path,
// read through the layer's file reader; nothing is logged either way. Split projects end at their
// first missing part, which is no failure to report.
bool EventMediaFileExists(FMOD::EventSystem* system, const char* name);

}  // namespace platform::fmod
