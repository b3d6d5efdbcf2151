// The event system: its start and end, project files (loaded whole or not at all), groups, the
// category tree, reverb presets and listeners.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <span>

#include "platform/FMOD/FmodEventInternal.h"
#include "platform/FMOD/FmodLayer.h"
#include "platform/FMOD/VorbisStream.h"
#include "platform/FMOD/WaveFile.h"

namespace platform::fmod::detail {

// Multiplies the volumes on the way up to the master and leaves early on a mute, so a muted
// ancestor gives exactly 0 whatever the volumes are. A category at 0.5 under one at 0.8 under a
// master at 1.0 has a gain of 0.4.
float CategoryImpl::Gain() const {
  float gain = 1.0f;
  for (const CategoryImpl* c = this; c; c = c->parent) {
    if (c->mute) return 0.0f;
    gain *= c->volume;
  }
  return gain;
}

// A category counts as paused when it or an ancestor is. The flags of the ancestors are not copied
// down, so resuming a parent leaves a child's own pause in place.
bool CategoryImpl::Paused() const {
  for (const CategoryImpl* c = this; c; c = c->parent)
    if (c->paused) return true;
  return false;
}

// Every unit is turned into octaves and raised from 2, so 0 gives a factor of 1 in each of them.
// Raw units span four octaves each way: raw 0.25 is one octave up (factor 2), raw 1 is factor 16
// and raw -1 is 1/16. Raw, like an unknown unit, takes the default branch.
float PitchFactor(float pitch, FMOD_EVENT_PITCHUNITS units) {
  switch (units) {
    case FMOD_EVENT_PITCHUNITS_OCTAVES: return std::exp2(pitch);
    case FMOD_EVENT_PITCHUNITS_SEMITONES: return std::exp2(pitch / 12.0f);
    case FMOD_EVENT_PITCHUNITS_TONES: return std::exp2(pitch / 6.0f);
    default: return std::exp2(pitch * 4.0f);
  }
}

// The inverse of PitchFactor: a factor of 4 is 2 octaves, 24 semitones, 12 tones or raw 0.5. A
// factor of 0 gives minus infinity, so a caller that may pass one has to clamp the result, as
// EventCategory::setPitch does.
float PitchFromFactor(float factor, FMOD_EVENT_PITCHUNITS units) {
  const float octaves = std::log2(factor);
  switch (units) {
    case FMOD_EVENT_PITCHUNITS_OCTAVES: return octaves;
    case FMOD_EVENT_PITCHUNITS_SEMITONES: return octaves * 12.0f;
    case FMOD_EVENT_PITCHUNITS_TONES: return octaves * 6.0f;
    default: return octaves / 4.0f;
  }
}

// Seconds on whichever clock drives the sound. The source can change when `initialized` turns
// true, so stamps taken before and after init() cannot be compared; init() restamps the instances
// for that reason. On the loopback driver 24000 frames at a rate of 48000 make 0.5 s, however long
// the rendering took.
double EventSystemImpl::Now() const {
  // The loopback driver's time is what it rendered, a playback device's what it mixed (when it
  // tells); the no-sound output and no init at all follow the layer's clock.
  if (initialized && low->deviceIsLoopback && low->output != FMOD_OUTPUTTYPE_NOSOUND)
    return static_cast<double>(low->framesMixed) / static_cast<double>(low->deviceRate);
  if (initialized && low->deviceClock) {
    ALCint64SOFT nanoseconds = 0;
    Alc().getInteger64v(low->device, ALC_DEVICE_CLOCK_SOFT, 1, &nanoseconds);
    return static_cast<double>(nanoseconds) / 1e9;
  }
  return static_cast<double>(NowMicros()) / 1e6;
}

std::string EventSystemImpl::MediaFile(std::string_view name) const {
  // With no media path the name is used as given. This test also has to come before path.back(),
  // which is undefined on an empty string.
  if (mediaPath.empty()) return std::string(name);
  std::string path = mediaPath;
  if (path.back() != '/' && path.back() != '\\') path.push_back('/');
  path.append(name);
  return path;
}

// Walks a path of names down from the master; the leading "master/" is optional, so "master/music"
// and "music" find the same category. With `create`, each missing step is added under the one
// before it. Without it, the first missing step ends the walk with null. The caller holds the
// lock.
CategoryImpl* EventSystemImpl::FindCategory(std::string_view path, bool create) {
  CategoryImpl* at = master;
  if (path == "master") return master;
  if (path.substr(0, 7) == "master/") path.remove_prefix(7);
  if (path.empty()) return nullptr;
  size_t start = 0;
  // The bound is `<=` and `end` is clamped to the size so that the last name is handled like the
  // others: in "music/combat" (12 characters) the steps are 0-5 and 6-12, then start is 13 and the
  // loop ends. Without the clamp, npos + 1 would wrap to 0 and the walk would begin again.
  while (at && start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string_view name = path.substr(start, end - start);
    CategoryImpl* next = nullptr;
    for (CategoryImpl* child : at->children)
      if (child->name == name) next = child;
    if (!next && create) {
      next = new CategoryImpl;
      next->system = this;
      next->name = std::string(name);
      next->parent = at;
      at->children.push_back(next);
      // Before init there is no group to make yet; init() then walks the whole tree. After it, a
      // new category needs its group here. The parent was handled in an earlier step, so the new
      // group can be hung under the parent's.
      if (initialized) GiveCategoryGroups(next);
    }
    at = next;
    start = end + 1;
  }
  return at;
}

// Gives the category and its descendants their low-level groups, parents first because a child's
// group is added to its parent's. A category that already has one is left as it is, but its
// children are still visited, so the call may be repeated. When a group can't be created the walk
// does not go below that category.
void EventSystemImpl::GiveCategoryGroups(CategoryImpl* c) {
  if (!c->group) {
    if (c == master) {
      // The master category borrows the low-level system's own master group instead of making one,
      // so its volume, pitch, pause and mute act on that group directly.
      c->group = low->master;
    } else {
      FMOD::ChannelGroup* group = nullptr;
      if (low->createChannelGroup(c->name.c_str(), &group) != FMOD_OK) return;
      c->group = Impl(group);
      if (c->parent && c->parent->group) c->parent->group->addGroup(group);
    }
    // Settings made while there was no group live only in the category, so they are copied over
    // here. The category keeps pitch in raw units and the group keeps a factor, hence the
    // conversion.
    c->group->volume = c->volume;
    c->group->pitch = PitchFactor(c->pitch, FMOD_EVENT_PITCHUNITS_RAW);
    c->group->paused = c->paused;
    c->group->mute = c->mute;
    low->ApplyGroup(c->group);
  }
  for (CategoryImpl* child : c->children) GiveCategoryGroups(child);
}

// Frees a project with its groups, events and instances. The caller holds the lock and has checked
// that no callback is running. Categories and reverb presets that the project brought in belong to
// the system and stay.
void EventSystemImpl::ReleaseProject(ProjectImpl* project) {
  // Sounds go first, while every object is whole (releasing a sound looks through the projects).
  for (EventImpl* definition : project->events) FreeData(*definition);
  // The project leaves the list before its objects are deleted, so a walk over `projects` started
  // by one of the releases below does not reach an event that is already gone.
  projects.erase(std::remove(projects.begin(), projects.end(), project), projects.end());
  for (EventImpl* definition : project->events) {
    // Instances go before their definition because the definition holds the list of them. Each
    // instance has parameter objects of its own, deleted separately from the definition's.
    for (EventImpl* instance : definition->instances) {
      if (instance->channelGroup) instance->channelGroup->release();
      for (ParameterImpl* p : instance->parameters) delete p;
      delete instance;
    }
    for (ParameterImpl* p : definition->parameters) delete p;
    delete definition;
  }
  for (EventGroupImpl* group : project->groups) delete group;
  // The project goes last: the `desc` pointers of its events point into the description it holds.
  delete project;
}

namespace {

constexpr const char* kLoad = "FMOD::EventSystem::load";

// A sound the program released: the instances playing it have nothing left to play and end at
// the next update.
void SoundReleased(void* owner, SoundImpl* sound) {
  // `owner` is the soundOwner pointer that EventSystem_Create stored next to this function, so the
  // two must be set as a pair.
  auto& s = *static_cast<EventSystemImpl*>(owner);
  for (ProjectImpl* p : s.projects) {
    for (EventImpl* d : p->events) {
      for (EventImpl* instance : d->instances) {
        if (instance->playing != sound) continue;
        // The state is not changed here, only the run's fields. With `voice` null HasVoice() turns
        // false, and no pointer to the released sound is kept. Clearing `loops` and `length`
        // leaves nothing to wait for.
        instance->playing = nullptr;
        instance->voice = nullptr;
        instance->loops = false;
        instance->length = 0.0;
        instance->soundDone = true;
      }
    }
  }
}

// Children first, since deleting a category destroys the list that leads to them. The low-level
// groups are not released here; release() ends the low-level system itself right afterwards.
void DeleteCategories(CategoryImpl* c) {
  for (CategoryImpl* child : c->children) DeleteCategories(child);
  delete c;
}

// The length of a sound file from its bytes.
bool SoundLength(const Vector<uint8_t>& bytes, SoundData& data, std::string& error) {
  // The format is told by content, not by the file's extension: data that begins with "OggS" is
  // probed as Vorbis and everything else is read as a wave file. The size is tested first so that
  // memcmp does not read past the end of a tiny file. Only `frames` and `rate` are filled in;
  // load() sets the rest.
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
    VorbisInfo info;
    if (!ProbeVorbis(bytes, info, error)) return false;
    data.frames = info.frames;
    data.rate = info.rate;
    return true;
  }
  WaveData wave;
  if (!ReadWave(std::span<const uint8_t>(bytes.data(), bytes.size()), wave, error)) return false;
  data.frames = wave.frames;
  data.rate = wave.sampleRate;
  return true;
}

// Hands out the string's own buffer, not a copy. The caller must neither write to it nor free it,
// and the pointer is good only as long as the project or category that holds the name. A null
// `out` means the name isn't wanted.
void CopyName(const std::string& name, char** out) {
  if (out) *out = const_cast<char*>(name.c_str());
}

}  // namespace
}  // namespace platform::fmod::detail

using namespace platform::fmod;
using namespace platform::fmod::detail;

namespace FMOD {

// Builds the low-level system first and ties the event system to it, so that a sound released
// there is reported to SoundReleased. The master category exists from here on, which lets
// FindCategory and load() work before init().
FMOD_RESULT EventSystem_Create(EventSystem** system) {
  if (!system) return FMOD_ERR_INVALID_PARAM;
  System* low = nullptr;
  if (const FMOD_RESULT r = System_Create(&low); r != FMOD_OK) return r;
  EventSystemImpl* made = nullptr;
  try {
    made = new EventSystemImpl;
    made->low = Impl(low);
    made->low->soundReleased = SoundReleased;
    made->low->soundOwner = made;
    made->master = new CategoryImpl;
    made->master->system = made;
    made->master->name = "master";
  } catch (const std::bad_alloc&) {
    // `made` is still null if its own allocation failed, and deleting null does nothing.
    delete made;
    low->release();
    return FMOD_ERR_MEMORY;
  }
  *system = made;
  return FMOD_OK;
}

// Ends the event system and the low-level one under it. Refused, with nothing changed, while an
// event callback is running, because the callback's event would be freed beneath it.
FMOD_RESULT EventSystem::release() {
  EventSystemImpl* s = Impl(this);
  {
    // The inner block gives the lock back before the low-level system, which the lock belongs to,
    // is released.
    Scope scope(*s->low);
    if (s->callbackDepth > 0) return FMOD_ERR_UNSUPPORTED;
    while (!s->projects.empty()) s->ReleaseProject(s->projects.back());
    DeleteCategories(s->master);
    s->master = nullptr;
    // Unhooked before the low-level release below: a sound freed there would otherwise call back
    // into an event system whose projects and categories are gone.
    s->low->soundReleased = nullptr;
  }
  s->low->release();
  delete s;
  return FMOD_OK;
}

FMOD_RESULT EventSystem::getVersion(unsigned int* version) {
  if (!version) return FMOD_ERR_INVALID_PARAM;
  *version = FMOD_VERSION;
  return FMOD_OK;
}

// The event system keeps ownership: release() ends this low-level system too, and pointers to it
// are dead after that.
FMOD_RESULT EventSystem::getSystemObject(System** system) {
  if (!system) return FMOD_ERR_INVALID_PARAM;
  *system = Impl(this)->low;
  return FMOD_OK;
}

// Starts the low-level system, then brings over what was set up before it. Projects, categories
// and reverb may all exist by now, since load() and the setters do not ask for init. The event
// init flags are ignored.
FMOD_RESULT EventSystem::init(int max_channels, FMOD_INITFLAGS flags, void* extra_driver_data, FMOD_EVENT_INITFLAGS) {
  EventSystemImpl& s = *Impl(this);
  if (s.initialized) return FMOD_ERR_INITIALIZED;
  const FMOD_RESULT r = s.low->init(max_channels, flags, extra_driver_data);
  if (r != FMOD_OK) return r;
  Scope scope(*s.low);
  // Set before Now() is asked for the time, because Now() looks at the device's clock only when
  // this is true.
  s.initialized = true;
  s.maxChannels = max_channels;
  // Instances already running go on from the mixer's time.
  const double now = s.Now();
  // Their stamps come from the layer's clock. If that stood at 100 s and the device's starts near
  // 0, the next difference would be about -100 s, so each instance is stamped anew.
  for (ProjectImpl* p : s.projects)
    for (EventImpl* e : p->events)
      for (EventImpl* instance : e->instances) instance->clock = now;
  s.GiveCategoryGroups(s.master);
  // Properties given to setReverbProperties() before init were only stored; this is where they
  // reach the mix.
  if (s.reverb.enabled) s.low->SetReverb(s.reverb);
  return FMOD_OK;
}

// Moves the events forward first, then updates the low-level system, with the lock released
// between the two. Before init the events still advance, on the layer's clock, and there is no
// mixer to update.
FMOD_RESULT EventSystem::update() {
  EventSystemImpl& s = *Impl(this);
  {
    Scope scope(*s.low);
    s.Advance();
  }
  if (s.initialized) return s.low->update();
  return FMOD_OK;
}

// Sets the folder that MediaFile() puts before file names. An empty path is accepted and clears
// it. A path that NormaliseRelativePath refuses is logged and the previous one stays.
FMOD_RESULT EventSystem::setMediaPath(const char* path) {
  if (!path) return FMOD_ERR_INVALID_PARAM;
  EventSystemImpl& s = *Impl(this);
  Scope scope(*s.low);
  std::string media(path);
  if (!media.empty()) {
    std::string error;
    // Trailing slashes are cut from a copy, so the log shows the path as it was given. "sounds/"
    // is checked as "sounds", and MediaFile() puts the separator back when it joins a name.
    std::string check = media;
    while (!check.empty() && (check.back() == '/' || check.back() == '\\')) check.pop_back();
    if (!NormaliseRelativePath(check, error)) {
      LogError("FMOD::EventSystem::setMediaPath", "'" + media + "': " + error);
      return FMOD_ERR_INVALID_PARAM;
    }
    media = check;
  }
  s.mediaPath = media;
  return FMOD_OK;
}

// Works in two stages: it first reads the project file and each sound it names without touching
// the system, then builds the objects from them. A missing, malformed or already loaded project
// returns before the second stage. `load_info` must be null.
FMOD_RESULT EventSystem::load(const char* name, const void* load_info, EventProject** project) {
  if (!name || !*name || load_info) return FMOD_ERR_INVALID_PARAM;
  EventSystemImpl& s = *Impl(this);
  Scope scope(*s.low);
  // Like the unloading calls, loading is refused from inside an event callback.
  if (s.callbackDepth > 0) return FMOD_ERR_UNSUPPORTED;
  const std::string file = s.MediaFile(name);
  // Logs the reason with the file's name and passes the result through, so each failure below is a
  // single return.
  const auto fail = [&](FMOD_RESULT result, const std::string& text) {
    LogError(kLoad, "'" + file + "': " + text);
    return result;
  };
  try {
    Vector<uint8_t> bytes;
    std::string error;
    if (!ReadSoundFile(file, bytes, error)) return fail(FMOD_ERR_FILE_NOT_FOUND, error);
    // Held by a unique_ptr so that the early returns below free the description.
    auto desc = std::make_unique<ProjectDesc>();
    if (!platform::fmod::ReadEventProject(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), *desc, error)) {
      return fail(FMOD_ERR_FORMAT, error);
    }
    // Names must be unique among loaded projects because getProject() and getEvent() find a
    // project by name alone.
    for (const ProjectImpl* other : s.projects)
      if (other->desc.name == desc->name) return fail(FMOD_ERR_EVENT_ALREADY_LOADED, "a project '" + desc->name + "' is loaded");
    // Every sound is read once before anything is made: a missing or bad one fails the load.
    std::map<std::string, SoundData> lengths;
    for (const EventDesc& event : desc->events) {
      for (const SoundDesc& sound : event.sounds) {
        if (lengths.count(sound.file)) continue;
        SoundData data;
        Vector<uint8_t> soundBytes;
        const std::string path = s.MediaFile(sound.file);
        if (!ReadSoundFile(path, soundBytes, error))
          return fail(FMOD_ERR_FILE_NOT_FOUND, "event '" + event.name + "': sound '" + path + "': " + error);
        if (!SoundLength(soundBytes, data, error))
          return fail(FMOD_ERR_FORMAT, "event '" + event.name + "': sound '" + path + "': " + error);
        lengths.emplace(sound.file, data);
      }
    }
    auto* made = new ProjectImpl;
    made->system = &s;
    // The description is moved into its final place before anything refers to it. Events keep
    // pointers into `made->desc.events`, so that vector must not grow, shrink or be replaced while
    // the project lives.
    made->desc = std::move(*desc);
    const ProjectDesc& d = made->desc;
    made->groups.reserve(d.groups.size());
    for (size_t i = 0; i < d.groups.size(); ++i) {
      auto* group = new EventGroupImpl;
      group->project = made;
      group->desc = static_cast<int>(i);
      made->groups.push_back(group);
    }
    // A group's index is its place in its parent's list, not in the project's: with topGroups {2,
    // 5}, group 5 gets sibling 1. Top groups are numbered here, nested ones in the loop below.
    for (size_t i = 0; i < d.topGroups.size(); ++i) made->groups[static_cast<size_t>(d.topGroups[i])]->sibling = static_cast<int>(i);
    for (const GroupDesc& g : d.groups) {
      for (size_t i = 0; i < g.groups.size(); ++i) made->groups[static_cast<size_t>(g.groups[i])]->sibling = static_cast<int>(i);
    }
    for (const CategoryDesc& c : d.categories) {
      // Asked before the creating call, since afterwards the category exists either way. One that
      // was there already, from another project or changed by the program, keeps its present
      // volume and pitch.
      const bool existed = s.FindCategory(c.path, false) != nullptr;
      CategoryImpl* category = s.FindCategory(c.path, true);
      if (!existed) {
        category->volume = c.volume;
        category->pitch = c.pitch;
        // After init, FindCategory has already made the group, with the default volume and pitch,
        // so the project's values have to be passed on to it. Before init the group is null and
        // GiveCategoryGroups copies them later.
        if (category->group) {
          category->group->volume = c.volume;
          category->group->pitch = PitchFactor(c.pitch, FMOD_EVENT_PITCHUNITS_RAW);
        }
      }
    }
    // The first preset of a name wins and later ones are dropped. Presets are only appended here,
    // so an index given out by getReverbPreset() keeps its meaning when more projects load.
    for (const ReverbDesc& r : d.reverbs) {
      bool known = false;
      for (const ReverbDesc& other : s.reverbs) known = known || other.name == r.name;
      if (!known) s.reverbs.push_back(r);
    }
    made->events.reserve(d.events.size());
    for (size_t i = 0; i < d.events.size(); ++i) {
      const EventDesc& e = d.events[i];
      auto* event = new EventImpl;
      event->system = &s;
      event->project = made;
      event->group = made->groups[static_cast<size_t>(e.group)];
      // Points into the project's description rather than copying it.
      event->desc = &e;
      event->index = static_cast<int>(i);
      // IDs count up from 1 across all projects of this system and do not start again after an
      // unload, so a project loaded a second time gets new ones.
      event->systemId = s.nextSystemId++;
      // An info-only event is its own definition, so code can go through `definition` without
      // asking which kind of event it has.
      event->definition = event;
      // An event with no category belongs to the master. One naming a category absent from the
      // project's list gets it created with default volume and pitch.
      event->category = e.category.empty() ? s.master : s.FindCategory(e.category, true);
      for (const EventPropertyDesc& property : e.properties) event->properties.push_back(property.value);
      for (size_t p = 0; p < e.parameters.size(); ++p) {
        auto* parameter = new ParameterImpl;
        parameter->event = event;
        parameter->index = static_cast<int>(p);
        parameter->value = e.parameters[p].value;
        event->parameters.push_back(parameter);
      }
      for (const SoundDesc& sound : e.sounds) {
        // The entry is certain to exist: the first stage went through the same sounds and returned
        // on the first it could not read.
        SoundData data = lengths[sound.file];
        // The name is kept without the media path, which was joined only to read the file above.
        data.file = sound.file;
        data.stream = sound.stream;
        event->sounds.push_back(data);
      }
      // Appended in description order, so events[i] belongs to desc.events[i]. The lookups by
      // path, group and project ID rely on this match, as `groups` does for its own indices.
      made->events.push_back(event);
    }
    // Listed only when complete, so walks over `projects` do not meet a half-built one.
    s.projects.push_back(made);
    if (project) *project = made;
  } catch (const std::bad_alloc&) {
    return fail(FMOD_ERR_MEMORY, "out of memory");
  }
  return FMOD_OK;
}

// Releases the projects but keeps the system running, along with its categories, reverb presets,
// media path and listeners.
FMOD_RESULT EventSystem::unload() {
  EventSystemImpl& s = *Impl(this);
  Scope scope(*s.low);
  if (s.callbackDepth > 0) return FMOD_ERR_UNSUPPORTED;
  while (!s.projects.empty()) s.ReleaseProject(s.projects.back());
  return FMOD_OK;
}

FMOD_RESULT EventSystem::getProject(const char* name, EventProject** project) {
  if (!name || !project) return FMOD_ERR_INVALID_PARAM;
  EventSystemImpl& s = *Impl(this);
  Scope scope(*s.low);
  for (ProjectImpl* p : s.projects) {
    if (p->desc.name == name) {
      *project = p;
      return FMOD_OK;
    }
  }
  return FMOD_ERR_EVENT_NOT_FOUND;
}

FMOD_RESULT EventSystem::getNumProjects(int* count) {
  if (!count) return FMOD_ERR_INVALID_PARAM;
  EventSystemImpl& s = *Impl(this);
  Scope scope(*s.low);
  *count = static_cast<int>(s.projects.size());
  return FMOD_OK;
}

FMOD_RESULT EventSystem::getProjectByIndex(int index, EventProject** project) {
  if (!project) return FMOD_ERR_INVALID_PARAM;
  EventSystemImpl& s = *Impl(this);
  Scope scope(*s.low);
  // The index is the present place in the list: releasing a project moves those after it down by
  // one.
  if (index < 0 || index >= static_cast<int>(s.projects.size())) return FMOD_ERR_INVALID_PARAM;
  *project = s.projects[static_cast<size_t>(index)];
  return FMOD_OK;
}

// Finds an event by "project/group/.../event". In info-only mode the caller gets the shared
// definition; otherwise Instance() supplies an instance, and if that fails its error is returned
// and `*event` is left untouched.
FMOD_RESULT EventSystem::getEvent(const char* path, FMOD_EVENT_MODE mode, Event** event) {
  if (!path || !event) return FMOD_ERR_INVALID_PARAM;
  EventSystemImpl& s = *Impl(this);
  Scope scope(*s.low);
  const std::string_view whole(path);
  const size_t first = whole.find('/');
  const size_t last = whole.rfind('/');
  // At least two slashes are needed, because an event sits in a group: "project/event" has one
  // slash, so first equals last and nothing is found.
  if (first == std::string_view::npos || first == last) return FMOD_ERR_EVENT_NOT_FOUND;
  const std::string_view projectName = whole.substr(0, first);
  ProjectImpl* project = nullptr;
  for (ProjectImpl* p : s.projects)
    if (p->desc.name == projectName) project = p;
  if (!project) return FMOD_ERR_EVENT_NOT_FOUND;
  const ProjectDesc& d = project->desc;
  const std::vector<int>* level = &d.topGroups;
  int group = -1;
  size_t start = first + 1;
  // Handles the names between the first and the last slash. For "proj/guns/shot" first is 4 and
  // last is 9: the loop takes "guns" (5-9), start becomes 10 and it stops. `find` always succeeds
  // here, since the last slash is still ahead.
  while (start < last) {
    const size_t end = whole.find('/', start);
    const std::string_view name = whole.substr(start, end - start);
    group = -1;
    for (int g : *level)
      if (d.groups[static_cast<size_t>(g)].name == name) group = g;
    if (group < 0) return FMOD_ERR_EVENT_NOT_FOUND;
    level = &d.groups[static_cast<size_t>(group)].groups;
    start = end + 1;
  }
  // Reached with -1 when the loop never ran, as for "proj//shot", where the two slashes are
  // neighbours.
  if (group < 0) return FMOD_ERR_EVENT_NOT_FOUND;
  const std::string_view eventName = whole.substr(last + 1);
  for (int e : d.groups[static_cast<size_t>(group)].events) {
    if (d.events[static_cast<size_t>(e)].name != eventName) continue;
    EventImpl* definition = project->events[static_cast<size_t>(e)];
    if (mode & FMOD_EVENT_INFOONLY) {
      *event = definition;
      return FMOD_OK;
    }
    EventImpl* instance = nullptr;
    if (const FMOD_RESULT r = s.Instance(*definition, instance); r != FMOD_OK) return r;
    *event = instance;
    return FMOD_OK;
  }
  return FMOD_ERR_EVENT_NOT_FOUND;
}

// Searches the definitions by the ID that load() gave them. The mode decides between definition
// and instance just as in getEvent().
FMOD_RESULT EventSystem::getEventBySystemID(unsigned int system_id, FMOD_EVENT_MODE mode, Event** event) {
  if (!event) return FMOD_ERR_INVALID_PARAM;
  EventSystemImpl& s = *Impl(this);
  Scope scope(*s.low);
  for (ProjectImpl* p : s.projects) {
    for (EventImpl* definition : p->events) {
      if (definition->systemId != system_id) continue;
      if (mode & FMOD_EVENT_INFOONLY) {
        *event = definition;
        return FMOD_OK;
      }
      EventImpl* instance = nullptr;
      if (const FMOD_RESULT r = s.Instance(*definition, instance); r != FMOD_OK) return r;
      *event = instance;
      return FMOD_OK;
    }
  }
  return FMOD_ERR_EVENT_NOT_FOUND;
}

FMOD_RESULT EventSystem::getCategory(const char* name, EventCategory** category) {
  if (!name || !category) return FMOD_ERR_INVALID_PARAM;
  EventSystemImpl& s = *Impl(this);
  Scope scope(*s.low);
  // Takes a whole path, unlike EventCategory::getCategory(), and does not create what is missing.
  CategoryImpl* found = s.FindCategory(name, false);
  if (!found) return FMOD_ERR_EVENT_NOT_FOUND;
  *category = found;
  return FMOD_OK;
}

// The master is the one category at the top; the others are reached through it.
FMOD_RESULT EventSystem::getNumCategories(int* count) {
  if (!count) return FMOD_ERR_INVALID_PARAM;
  *count = 1;
  return FMOD_OK;
}

FMOD_RESULT EventSystem::getCategoryByIndex(int index, EventCategory** category) {
  if (!category || index != 0) return FMOD_ERR_INVALID_PARAM;
  EventSystemImpl& s = *Impl(this);
  Scope scope(*s.low);
  *category = s.master;
  return FMOD_OK;
}

// Both outputs are optional, so a call with neither simply tests whether the preset exists.
FMOD_RESULT EventSystem::getReverbPreset(const char* name, FMOD_REVERB_PROPERTIES* properties, int* index) {
  if (!name) return FMOD_ERR_INVALID_PARAM;
  EventSystemImpl& s = *Impl(this);
  Scope scope(*s.low);
  for (size_t i = 0; i < s.reverbs.size(); ++i) {
    if (s.reverbs[i].name != name) continue;
    if (properties) *properties = s.reverbs[i].properties;
    if (index) *index = static_cast<int>(i);
    return FMOD_OK;
  }
  return FMOD_ERR_EVENT_NOT_FOUND;
}

// Checks every ranged value before storing anything, so a refused call leaves the old reverb
// whole.
FMOD_RESULT EventSystem::setReverbProperties(const FMOD_REVERB_PROPERTIES* p) {
  if (!p) return FMOD_ERR_INVALID_PARAM;
  // Written as "inside the range" so that a NaN, for which both comparisons are false, is refused
  // as well.
  const auto in = [](float v, float low, float high) { return v >= low && v <= high; };
  if (!in(p->density, 0, 1) || !in(p->diffusion, 0, 1) || !in(p->gain, 0, 1) || !in(p->gainhf, 0, 1) ||
      !in(p->decaytime, 0.1f, 20) || !in(p->decayhfratio, 0.1f, 2) || !in(p->reflectionsgain, 0, 3.16f) ||
      !in(p->reflectionsdelay, 0, 0.3f) || !in(p->lategain, 0, 10) || !in(p->latedelay, 0, 0.1f) ||
      !in(p->airabsorptiongainhf, 0.892f, 1) || !in(p->roomrolloff, 0, 10)) {
    return FMOD_ERR_INVALID_PARAM;
  }
  EventSystemImpl& s = *Impl(this);
  Scope scope(*s.low);
  s.reverb = *p;
  // Without EFX (or before init) the properties are kept and the mix has no reverb.
  if (s.initialized && !s.low->SetReverb(*p) && p->enabled) {
    LogOnce("fmod-no-efx", "FMOD::EventSystem::setReverbProperties", "OpenAL Soft offers no EFX reverb: none is heard");
  }
  return FMOD_OK;
}

FMOD_RESULT EventSystem::getReverbProperties(FMOD_REVERB_PROPERTIES* properties) {
  if (!properties) return FMOD_ERR_INVALID_PARAM;
  EventSystemImpl& s = *Impl(this);
  Scope scope(*s.low);
  *properties = s.reverb;
  return FMOD_OK;
}

FMOD_RESULT EventSystem::set3DNumListeners(int count) { return Impl(this)->low->set3DNumListeners(count); }
FMOD_RESULT EventSystem::get3DNumListeners(int* count) { return Impl(this)->low->get3DNumListeners(count); }
FMOD_RESULT EventSystem::set3DListenerAttributes(int listener, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                                 const FMOD_VECTOR* forward, const FMOD_VECTOR* up) {
  EventSystemImpl& s = *Impl(this);
  Scope scope(*s.low);
  const FMOD_RESULT r = s.low->set3DListenerAttributes(listener, position, velocity, forward, up);
  // The voices' levels follow the listener at once (audibility ranks them at the next update).
  return r;
}
FMOD_RESULT EventSystem::get3DListenerAttributes(int listener, FMOD_VECTOR* position, FMOD_VECTOR* velocity,
                                                 FMOD_VECTOR* forward, FMOD_VECTOR* up) {
  return Impl(this)->low->get3DListenerAttributes(listener, position, velocity, forward, up);
}

// Projects.

FMOD_RESULT EventProject::release() {
  ProjectImpl* p = Impl(this);
  // Taken before the release: this object is deleted by ReleaseProject, while the system and its
  // lock live on.
  EventSystemImpl& s = *p->system;
  Scope scope(*s.low);
  if (s.callbackDepth > 0) return FMOD_ERR_UNSUPPORTED;
  s.ReleaseProject(p);
  return FMOD_OK;
}

FMOD_RESULT EventProject::getInfo(FMOD_EVENT_PROJECTINFO* info) {
  if (!info) return FMOD_ERR_INVALID_PARAM;
  ProjectImpl& p = *Impl(this);
  Scope scope(*p.system->low);
  FMOD_EVENT_PROJECTINFO out;
  const auto& projects = p.system->projects;
  out.index = static_cast<int32_t>(std::find(projects.begin(), projects.end(), &p) - projects.begin());
  // At most sizeof(out.name) - 1 bytes are copied, so a long name is cut and does not reach the
  // array's last byte.
  std::memcpy(out.name, p.desc.name.c_str(), std::min(p.desc.name.size(), sizeof(out.name) - 1));
  out.numevents = static_cast<int32_t>(p.events.size());
  // Counts the top groups only, while `numevents` covers the events of all groups. Instances count
  // unless they are idle, so one that is still stopping is included.
  out.numgroups = static_cast<int32_t>(p.desc.topGroups.size());
  for (const EventImpl* e : p.events)
    for (const EventImpl* i : e->instances) out.numinstances += i->state != InstanceState::Idle ? 1 : 0;
  *info = out;
  return FMOD_OK;
}

FMOD_RESULT EventProject::getNumEvents(int* count) {
  if (!count) return FMOD_ERR_INVALID_PARAM;
  ProjectImpl& p = *Impl(this);
  Scope scope(*p.system->low);
  *count = static_cast<int>(p.events.size());
  return FMOD_OK;
}

// The project ID is the event's place in the project's description, checked against the range
// rather than searched for.
FMOD_RESULT EventProject::getEventByProjectID(int index, FMOD_EVENT_MODE mode, Event** event) {
  if (!event) return FMOD_ERR_INVALID_PARAM;
  ProjectImpl& p = *Impl(this);
  Scope scope(*p.system->low);
  if (index < 0 || index >= static_cast<int>(p.events.size())) return FMOD_ERR_INVALID_PARAM;
  EventImpl* definition = p.events[static_cast<size_t>(index)];
  if (mode & FMOD_EVENT_INFOONLY) {
    *event = definition;
    return FMOD_OK;
  }
  EventImpl* instance = nullptr;
  if (const FMOD_RESULT r = p.system->Instance(*definition, instance); r != FMOD_OK) return r;
  *event = instance;
  return FMOD_OK;
}

FMOD_RESULT EventProject::getNumGroups(int* count) {
  if (!count) return FMOD_ERR_INVALID_PARAM;
  ProjectImpl& p = *Impl(this);
  Scope scope(*p.system->low);
  *count = static_cast<int>(p.desc.topGroups.size());
  return FMOD_OK;
}

// Indexes the top groups only; the list holds project-wide group indices, which lead to the
// objects in `groups`. The bool is ignored.
FMOD_RESULT EventProject::getGroupByIndex(int index, bool, EventGroup** group) {
  if (!group) return FMOD_ERR_INVALID_PARAM;
  ProjectImpl& p = *Impl(this);
  Scope scope(*p.system->low);
  if (index < 0 || index >= static_cast<int>(p.desc.topGroups.size())) return FMOD_ERR_INVALID_PARAM;
  *group = p.groups[static_cast<size_t>(p.desc.topGroups[static_cast<size_t>(index)])];
  return FMOD_OK;
}

FMOD_RESULT EventProject::getGroup(const char* name, bool, EventGroup** group) {
  if (!name || !group) return FMOD_ERR_INVALID_PARAM;
  ProjectImpl& p = *Impl(this);
  Scope scope(*p.system->low);
  // A path of groups from the top of the project.
  const std::string_view path(name);
  const std::vector<int>* level = &p.desc.topGroups;
  // The loop body runs at least once, even for an empty name, and returns when a step isn't found,
  // so `found` is a valid index after it.
  int found = -1;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    found = -1;
    for (int g : *level)
      if (p.desc.groups[static_cast<size_t>(g)].name == part) found = g;
    if (found < 0) return FMOD_ERR_EVENT_NOT_FOUND;
    level = &p.desc.groups[static_cast<size_t>(found)].groups;
    start = end + 1;
  }
  *group = p.groups[static_cast<size_t>(found)];
  return FMOD_OK;
}

// Immediate stops end each instance here, callback included. The gentle kind only marks them
// Stopping and leaves their voices alone; later updates carry the stop out.
FMOD_RESULT EventProject::stopAllEvents(bool immediate) {
  ProjectImpl& p = *Impl(this);
  EventSystemImpl& s = *p.system;
  Scope scope(*s.low);
  for (EventImpl* e : p.events) {
    for (EventImpl* instance : e->instances) {
      if (instance->state == InstanceState::Idle) continue;
      if (immediate) {
        s.End(*instance, true);
      } else {
        instance->state = InstanceState::Stopping;
      }
    }
  }
  return FMOD_OK;
}

// Groups.

FMOD_RESULT EventGroup::getInfo(int* index, char** name) {
  EventGroupImpl& g = *Impl(this);
  Scope scope(*g.project->system->low);
  if (index) *index = g.sibling;
  CopyName(g.project->desc.groups[static_cast<size_t>(g.desc)].name, name);
  return FMOD_OK;
}

FMOD_RESULT EventGroup::getParentGroup(EventGroup** group) {
  if (!group) return FMOD_ERR_INVALID_PARAM;
  EventGroupImpl& g = *Impl(this);
  Scope scope(*g.project->system->low);
  // A negative parent marks a top group, which is answered with null and FMOD_OK rather than an
  // error.
  const int parent = g.project->desc.groups[static_cast<size_t>(g.desc)].parent;
  *group = parent < 0 ? nullptr : g.project->groups[static_cast<size_t>(parent)];
  return FMOD_OK;
}

FMOD_RESULT EventGroup::getParentProject(EventProject** project) {
  if (!project) return FMOD_ERR_INVALID_PARAM;
  *project = Impl(this)->project;
  return FMOD_OK;
}

FMOD_RESULT EventGroup::getNumGroups(int* count) {
  if (!count) return FMOD_ERR_INVALID_PARAM;
  EventGroupImpl& g = *Impl(this);
  Scope scope(*g.project->system->low);
  *count = static_cast<int>(g.project->desc.groups[static_cast<size_t>(g.desc)].groups.size());
  return FMOD_OK;
}

FMOD_RESULT EventGroup::getGroupByIndex(int index, bool, EventGroup** group) {
  if (!group) return FMOD_ERR_INVALID_PARAM;
  EventGroupImpl& g = *Impl(this);
  Scope scope(*g.project->system->low);
  const auto& children = g.project->desc.groups[static_cast<size_t>(g.desc)].groups;
  if (index < 0 || index >= static_cast<int>(children.size())) return FMOD_ERR_INVALID_PARAM;
  *group = g.project->groups[static_cast<size_t>(children[static_cast<size_t>(index)])];
  return FMOD_OK;
}

FMOD_RESULT EventGroup::getNumEvents(int* count) {
  if (!count) return FMOD_ERR_INVALID_PARAM;
  EventGroupImpl& g = *Impl(this);
  Scope scope(*g.project->system->low);
  *count = static_cast<int>(g.project->desc.groups[static_cast<size_t>(g.desc)].events.size());
  return FMOD_OK;
}

FMOD_RESULT EventGroup::getEventByIndex(int index, FMOD_EVENT_MODE mode, Event** event) {
  if (!event) return FMOD_ERR_INVALID_PARAM;
  EventGroupImpl& g = *Impl(this);
  Scope scope(*g.project->system->low);
  const auto& events = g.project->desc.groups[static_cast<size_t>(g.desc)].events;
  if (index < 0 || index >= static_cast<int>(events.size())) return FMOD_ERR_INVALID_PARAM;
  // The group's list holds project-wide indices: with events {4, 9}, index 1 here is event 9 of
  // the project.
  EventImpl* definition = g.project->events[static_cast<size_t>(events[static_cast<size_t>(index)])];
  if (mode & FMOD_EVENT_INFOONLY) {
    *event = definition;
    return FMOD_OK;
  }
  EventImpl* instance = nullptr;
  if (const FMOD_RESULT r = g.project->system->Instance(*definition, instance); r != FMOD_OK) return r;
  *event = instance;
  return FMOD_OK;
}

namespace {

// Calls `f` for the group's own events, then for those of its child groups, depth first. The walk
// cannot be cut short, so a caller that wants to stop on an error has to make `f` do nothing from
// then on.
template <typename F>
void ForEventsBelow(ProjectImpl& p, int group, F&& f) {
  const GroupDesc& g = p.desc.groups[static_cast<size_t>(group)];
  for (int e : g.events) f(*p.events[static_cast<size_t>(e)]);
  for (int child : g.groups) ForEventsBelow(p, child, f);
}

}  // namespace

// Loads the data of the events in this group and the groups below it. After the first failure the
// rest are skipped and that error is returned; events loaded before it stay loaded. Both
// parameters are ignored.
FMOD_RESULT EventGroup::loadEventData(FMOD_EVENT_RESOURCE, FMOD_EVENT_MODE) {
  EventGroupImpl& g = *Impl(this);
  EventSystemImpl& s = *g.project->system;
  Scope scope(*s.low);
  if (!s.initialized) return FMOD_ERR_UNINITIALIZED;
  FMOD_RESULT result = FMOD_OK;
  ForEventsBelow(*g.project, g.desc, [&](EventImpl& e) {
    if (result == FMOD_OK) result = s.LoadData(e);
  });
  return result;
}

FMOD_RESULT EventGroup::freeEventData(Event* event, bool) {
  EventGroupImpl& g = *Impl(this);
  EventSystemImpl& s = *g.project->system;
  Scope scope(*s.low);
  if (event) {
    // The data belongs to the definition, so passing an instance frees it for the event as a
    // whole. The event must sit directly in this group: one from a child group is refused,
    // although the call without an event reaches those too.
    EventImpl* definition = Impl(event)->definition;
    if (definition->group != &g) return FMOD_ERR_INVALID_PARAM;
    s.FreeData(*definition);
    return FMOD_OK;
  }
  ForEventsBelow(*g.project, g.desc, [&](EventImpl& e) { s.FreeData(e); });
  return FMOD_OK;
}

// Categories.

FMOD_RESULT EventCategory::getInfo(int* index, char** name) {
  CategoryImpl& c = *Impl(this);
  Scope scope(*c.system->low);
  // The index is the place among the parent's children; the master has no parent and reports 0.
  if (index) {
    *index = 0;
    if (c.parent) {
      const auto& siblings = c.parent->children;
      *index = static_cast<int>(std::find(siblings.begin(), siblings.end(), &c) - siblings.begin());
    }
  }
  CopyName(c.name, name);
  return FMOD_OK;
}

FMOD_RESULT EventCategory::getParentCategory(EventCategory** category) {
  if (!category) return FMOD_ERR_INVALID_PARAM;
  *category = Impl(this)->parent;
  return FMOD_OK;
}

FMOD_RESULT EventCategory::getNumCategories(int* count) {
  if (!count) return FMOD_ERR_INVALID_PARAM;
  CategoryImpl& c = *Impl(this);
  Scope scope(*c.system->low);
  *count = static_cast<int>(c.children.size());
  return FMOD_OK;
}

FMOD_RESULT EventCategory::getCategoryByIndex(int index, EventCategory** category) {
  if (!category) return FMOD_ERR_INVALID_PARAM;
  CategoryImpl& c = *Impl(this);
  Scope scope(*c.system->low);
  if (index < 0 || index >= static_cast<int>(c.children.size())) return FMOD_ERR_INVALID_PARAM;
  *category = c.children[static_cast<size_t>(index)];
  return FMOD_OK;
}

// Compares the name with the direct children only, so a path such as "music/combat" is not
// followed.
FMOD_RESULT EventCategory::getCategory(const char* name, EventCategory** category) {
  if (!name || !category) return FMOD_ERR_INVALID_PARAM;
  CategoryImpl& c = *Impl(this);
  Scope scope(*c.system->low);
  for (CategoryImpl* child : c.children) {
    if (child->name == name) {
      *category = child;
      return FMOD_OK;
    }
  }
  return FMOD_ERR_EVENT_NOT_FOUND;
}

// The body of a category setter: stores the value and mirrors it into the low-level group, if
// there is one. It declares `c` and `scope` and ends in a return, so it must come last in the
// function. `field` must be a member of both the category and the group; the two values are
// separate because pitch is raw in one and a factor in the other.
#define FIELDRUN_CATEGORY_SET(field, value, groupValue)      \
  CategoryImpl& c = *Impl(this);                             \
  Scope scope(*c.system->low);                               \
  c.field = value;                                           \
  if (c.group) {                                             \
    c.group->field = groupValue;                             \
    c.system->low->ApplyGroup(c.group);                      \
  }                                                          \
  return FMOD_OK

FMOD_RESULT EventCategory::setVolume(float volume) {
  // Infinities and NaN are refused first, as clamp would let a NaN through. Finite values are
  // limited instead: 1.5 is stored as 1.
  if (!std::isfinite(volume)) return FMOD_ERR_INVALID_PARAM;
  const float v = std::clamp(volume, 0.0f, 1.0f);
  FIELDRUN_CATEGORY_SET(volume, v, v);
}

FMOD_RESULT EventCategory::getVolume(float* volume) {
  if (!volume) return FMOD_ERR_INVALID_PARAM;
  CategoryImpl& c = *Impl(this);
  Scope scope(*c.system->low);
  *volume = c.volume;
  return FMOD_OK;
}

FMOD_RESULT EventCategory::setPitch(float pitch, FMOD_EVENT_PITCHUNITS units) {
  if (!std::isfinite(pitch) || units < FMOD_EVENT_PITCHUNITS_RAW || units > FMOD_EVENT_PITCHUNITS_TONES)
    return FMOD_ERR_INVALID_PARAM;
  // Goes through the factor to reach raw units, then limits them to four octaves each way: 24
  // semitones are factor 4 and raw 0.5, while 60 semitones would be raw 1.25 and become 1. The
  // clamp also catches extreme pitches whose factor overflows to infinity or falls to 0.
  const float raw = std::clamp(PitchFromFactor(PitchFactor(pitch, units), FMOD_EVENT_PITCHUNITS_RAW), -1.0f, 1.0f);
  FIELDRUN_CATEGORY_SET(pitch, raw, PitchFactor(raw, FMOD_EVENT_PITCHUNITS_RAW));
}

FMOD_RESULT EventCategory::getPitch(float* pitch, FMOD_EVENT_PITCHUNITS units) {
  // A raw request is answered with the stored value itself, which avoids the rounding of a trip
  // through the factor and back.
  if (!pitch || units < FMOD_EVENT_PITCHUNITS_RAW || units > FMOD_EVENT_PITCHUNITS_TONES) return FMOD_ERR_INVALID_PARAM;
  CategoryImpl& c = *Impl(this);
  Scope scope(*c.system->low);
  *pitch = units == FMOD_EVENT_PITCHUNITS_RAW ? c.pitch
                                              : PitchFromFactor(PitchFactor(c.pitch, FMOD_EVENT_PITCHUNITS_RAW), units);
  return FMOD_OK;
}

FMOD_RESULT EventCategory::setPaused(bool paused) { FIELDRUN_CATEGORY_SET(paused, paused, paused); }

// Reports the category's own flag. Under a paused parent it can be false while
// CategoryImpl::Paused() is true.
FMOD_RESULT EventCategory::getPaused(bool* paused) {
  if (!paused) return FMOD_ERR_INVALID_PARAM;
  CategoryImpl& c = *Impl(this);
  Scope scope(*c.system->low);
  *paused = c.paused;
  return FMOD_OK;
}

FMOD_RESULT EventCategory::setMute(bool mute) { FIELDRUN_CATEGORY_SET(mute, mute, mute); }

#undef FIELDRUN_CATEGORY_SET

FMOD_RESULT EventCategory::getMute(bool* mute) {
  if (!mute) return FMOD_ERR_INVALID_PARAM;
  CategoryImpl& c = *Impl(this);
  Scope scope(*c.system->low);
  *mute = c.mute;
  return FMOD_OK;
}

FMOD_RESULT EventCategory::getChannelGroup(ChannelGroup** group) {
  if (!group) return FMOD_ERR_INVALID_PARAM;
  CategoryImpl& c = *Impl(this);
  Scope scope(*c.system->low);
  // Without init() there is no group to hand out; a category whose group could not be created
  // answers the same way.
  if (!c.group) return FMOD_ERR_UNINITIALIZED;
  *group = c.group;
  return FMOD_OK;
}

// Marks the playing instances of this category and those below it as Stopping; updates then finish
// them. Unlike EventProject::stopAllEvents() it has no immediate form.
FMOD_RESULT EventCategory::stopAllEvents() {
  CategoryImpl& c = *Impl(this);
  EventSystemImpl& s = *c.system;
  Scope scope(*s.low);
  for (ProjectImpl* p : s.projects) {
    for (EventImpl* e : p->events) {
      bool below = false;
      // Climbs from the event's category towards the master and stops on meeting this one. Called
      // on the master it therefore matches every event that has a category.
      for (const CategoryImpl* at = e->category; at && !below; at = at->parent) below = at == &c;
      if (!below) continue;
      for (EventImpl* instance : e->instances)
        if (instance->state == InstanceState::Playing) instance->state = InstanceState::Stopping;
    }
  }
  return FMOD_OK;
}

}  // namespace FMOD

namespace platform::fmod {

// Answers by reading the whole file and throwing the bytes away, so it goes through the same
// ReadSoundFile and media path as load() does. It costs a full read, which matters when it is
// called often or on large files.
bool EventMediaFileExists(FMOD::EventSystem* system, const char* name) {
  if (system == nullptr || name == nullptr || *name == '\0') return false;
  std::string file;
  {
    // The lock covers only the use of the media path; the file is read after it is released, so
    // slow storage does not hold up other calls.
    detail::EventSystemImpl& s = *detail::Impl(system);
    Scope scope(*s.low);
    file = s.MediaFile(name);
  }
  Vector<uint8_t> bytes;
  std::string error;
  return ReadSoundFile(file, bytes, error);
}

}  // namespace platform::fmod
