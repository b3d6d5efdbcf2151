// Events and their parameters: instances handed out and started, their time, ends, stealing,
// audibility and the mixed voices the most audible of them get.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/FMOD/FmodEventInternal.h"

namespace platform::fmod::detail {

float EventImpl::VolumeFactor() const {
  float v = desc->volume * volume * static_cast<float>(fade);
  for (const ParameterImpl* p : parameters) v *= desc->parameters[static_cast<size_t>(p->index)].volume.At(p->value);
  return v;
}

float EventImpl::PitchFactor() const {
  float f = desc->pitch * detail::PitchFactor(pitch, FMOD_EVENT_PITCHUNITS_RAW);
  for (const ParameterImpl* p : parameters) f *= desc->parameters[static_cast<size_t>(p->index)].pitch.At(p->value);
  return f;
}

namespace {

void ResetParameters(EventImpl& e) {
  for (ParameterImpl* p : e.parameters) p->value = e.desc->parameters[static_cast<size_t>(p->index)].value;
}

}  // namespace

FMOD_RESULT EventSystemImpl::LoadData(EventImpl& d) {
  if (d.dataLoaded || !initialized) return FMOD_OK;
  const EventDesc& desc = *d.desc;
  FMOD_MODE mode = (desc.is3D ? FMOD_3D : FMOD_2D) | (desc.loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
  for (size_t i = 0; i < d.sounds.size(); ++i) {
    SoundData& data = d.sounds[i];
    Vector<uint8_t> bytes;
    std::string error;
    FMOD_RESULT r = FMOD_OK;
    if (!ReadSoundFile(MediaFile(data.file), bytes, error)) {
      LogError("FMOD::EventGroup::loadEventData", "'" + MediaFile(data.file) + "': " + error);
      r = FMOD_ERR_FILE_NOT_FOUND;
    } else {
      FMOD_CREATESOUNDEXINFO info;
      info.cbsize = sizeof(info);
      info.length = static_cast<uint32_t>(bytes.size());
      FMOD::Sound* sound = nullptr;
      r = low->createSound(reinterpret_cast<const char*>(bytes.data()),
                           mode | FMOD_OPENMEMORY | (data.stream ? FMOD_CREATESTREAM : 0), &info, &sound);
      if (r == FMOD_OK) {
        data.sound = Impl(sound);
        data.sound->minDistance = desc.minDistance;
        data.sound->maxDistance = desc.maxDistance;
      }
    }
    if (r != FMOD_OK) {
      for (size_t k = 0; k < i; ++k) {
        if (d.sounds[k].sound) d.sounds[k].sound->release();
        d.sounds[k].sound = nullptr;
      }
      return r;
    }
  }
  d.dataLoaded = true;
  return FMOD_OK;
}

void EventSystemImpl::FreeData(EventImpl& d) {
  for (EventImpl* instance : d.instances) End(*instance, false);
  for (SoundData& data : d.sounds) {
    if (data.sound) data.sound->release();
    data.sound = nullptr;
  }
  d.dataLoaded = false;
}

FMOD_RESULT EventSystemImpl::Instance(EventImpl& d, EventImpl*& out) {
  if (const FMOD_RESULT r = LoadData(d); r != FMOD_OK) return r;
  EventImpl* chosen = nullptr;
  for (EventImpl* instance : d.instances) {
    if (instance->state == InstanceState::Idle) {
      chosen = instance;
      break;
    }
  }
  if (!chosen) {
    // At most one more than may play: the others play, and a declined steal leaves one idle.
    if (d.instances.size() > static_cast<size_t>(d.desc->instances)) return FMOD_ERR_EVENT_FAILED;
    try {
      auto* made = new EventImpl;
      made->system = this;
      made->project = d.project;
      made->group = d.group;
      made->desc = d.desc;
      made->index = d.index;
      made->systemId = d.systemId;
      made->info = false;
      made->definition = &d;
      made->category = d.category;
      d.instances.push_back(made);
      for (const ParameterImpl* p : d.parameters) {
        auto* parameter = new ParameterImpl;
        parameter->event = made;
        parameter->index = p->index;
        made->parameters.push_back(parameter);
      }
      chosen = made;
    } catch (const std::bad_alloc&) {
      return FMOD_ERR_MEMORY;
    }
  }
  // What was set on the info-only event carries over.
  chosen->position = d.position;
  chosen->velocity = d.velocity;
  chosen->orientation = d.orientation;
  chosen->paused = d.paused;
  chosen->mute = d.mute;
  chosen->volume = d.volume;
  chosen->pitch = d.pitch;
  chosen->callback = nullptr;
  chosen->userdata = nullptr;
  ResetParameters(*chosen);
  out = chosen;
  return FMOD_OK;
}

FMOD_RESULT EventSystemImpl::Callback(EventImpl& e, FMOD_EVENT_CALLBACKTYPE type, void* param1, void* param2) {
  if (!e.callback) return FMOD_OK;
  ++callbackDepth;
  const FMOD_RESULT r = e.callback(&e, type, param1, param2, e.userdata);
  --callbackDepth;
  return r;
}

void EventSystemImpl::End(EventImpl& instance, bool tell) {
  if (instance.state == InstanceState::Idle) return;
  if (instance.HasVoice()) low->FreeVoice(*instance.voice);
  instance.voice = nullptr;
  instance.state = InstanceState::Idle;
  instance.playing = nullptr;
  instance.releasing = false;
  if (tell) Callback(instance, FMOD_EVENT_CALLBACKTYPE_EVENTFINISHED, nullptr, nullptr);
}

float EventSystemImpl::Audibility(const EventImpl& e) const {
  if (e.mute) return 0.0f;
  float gain = e.VolumeFactor() * e.category->Gain();
  if (e.desc->is3D) {
    // OpenAL's inverse distance, clamped, as the mixer applies it.
    const FMOD_VECTOR& l = low->listeners[0].position;
    const double dx = double{e.position.x} - l.x, dy = double{e.position.y} - l.y, dz = double{e.position.z} - l.z;
    const double reference = e.desc->minDistance;
    const double distance = std::clamp(std::sqrt(dx * dx + dy * dy + dz * dz), reference, double{e.desc->maxDistance});
    const double rolloff = double{e.desc->rolloff} * low->rolloffScale;
    gain *= static_cast<float>(reference / (reference + rolloff * (distance - reference)));
  }
  return gain;
}

GroupImpl* EventSystemImpl::InstanceGroup(EventImpl& instance) {
  if (!initialized) return nullptr;
  if (!instance.channelGroup) {
    FMOD::ChannelGroup* group = nullptr;
    if (low->createChannelGroup(instance.desc->name.c_str(), &group) != FMOD_OK) return nullptr;
    instance.channelGroup = Impl(group);
    GroupImpl* parent = instance.category->group ? instance.category->group : low->master;
    parent->addGroup(group);
  }
  return instance.channelGroup;
}

void EventSystemImpl::ApplyVoice(EventImpl& e) {
  if (!e.HasVoice()) return;
  VoiceImpl& v = *e.voice;
  if (GroupImpl* group = InstanceGroup(e)) v.group = group;
  v.mode = e.desc->is3D ? FMOD_3D : FMOD_2D;
  v.position = e.position;
  v.velocity = e.velocity;
  v.minDistance = e.desc->minDistance;
  v.maxDistance = e.desc->maxDistance;
  v.rolloff = e.desc->rolloff;
  v.volume = std::clamp(e.VolumeFactor(), 0.0f, 1.0f);
  v.mute = e.mute;
  v.paused = e.paused;
  const auto rate = static_cast<float>(v.sound->rate);
  v.frequency = std::clamp(rate * e.PitchFactor(), rate * 0.01f, rate * kMaxPitch);
  low->ApplyVoice(v);
}

void EventSystemImpl::AssignVoices() {
  if (!initialized) return;
  Vector<EventImpl*> running;
  int ours = 0;
  for (ProjectImpl* p : projects) {
    for (EventImpl* d : p->events) {
      for (EventImpl* instance : d->instances) {
        if (instance->state == InstanceState::Idle) continue;
        if (instance->HasVoice()) ++ours;
        if (instance->playing && !instance->soundDone) running.push_back(instance);
      }
    }
  }
  int busy = 0;
  for (const VoiceImpl* v : low->voices) busy += v->sound ? 1 : 0;
  // Voices the program plays itself on the low-level system are not taken.
  const int budget = static_cast<int>(low->voices.size()) - (busy - ours);
  Vector<std::pair<float, EventImpl*>> ranked;
  ranked.reserve(running.size());
  for (EventImpl* instance : running) ranked.emplace_back(Audibility(*instance), instance);
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    if (a.second->desc->priority != b.second->desc->priority) return a.second->desc->priority < b.second->desc->priority;
    return a.second->startSerial < b.second->startSerial;
  });
  const bool silentVirtual = (low->initFlags & FMOD_INIT_VOL0_BECOMES_VIRTUAL) != 0;
  const auto heard = [&](size_t rank) {
    return static_cast<int>(rank) < budget && (!silentVirtual || ranked[rank].first > 0.0f);
  };
  for (size_t i = 0; i < ranked.size(); ++i) {
    EventImpl& e = *ranked[i].second;
    if (!heard(i) && e.HasVoice()) {
      low->FreeVoice(*e.voice);
      e.voice = nullptr;
    }
  }
  for (size_t i = 0; i < ranked.size(); ++i) {
    EventImpl& e = *ranked[i].second;
    if (!heard(i) || e.HasVoice()) continue;
    FMOD::Channel* channel = nullptr;
    if (low->playSound(FMOD_CHANNEL_FREE, e.playing, true, &channel) != FMOD_OK) continue;
    e.voice = Impl(channel);
    e.voiceSerial = e.voice->serial;
    // A voice that comes in late starts where the event is.
    const double frames = e.elapsed * static_cast<double>(e.playing->rate);
    if (frames >= 1.0 && e.playing->frames > 0) {
      const auto frame = static_cast<uint64_t>(frames);
      if (e.loops || frame < e.playing->frames) low->SeekVoice(*e.voice, static_cast<uint32_t>(frame % e.playing->frames));
    }
    ApplyVoice(e);
  }
}

FMOD_RESULT EventSystemImpl::Start(EventImpl& instance) {
  if (instance.info) return FMOD_ERR_EVENT_INFOONLY;
  EventImpl& d = *instance.definition;
  if (instance.state != InstanceState::Idle) End(instance, false);
  // Stealing: at the event's instance limit its oldest instance, at the channel count the least
  // audible of all.
  const auto steal = [&](EventImpl* victim) {
    if (!victim) return true;
    if (Callback(*victim, FMOD_EVENT_CALLBACKTYPE_STOLEN, nullptr, nullptr) == FMOD_ERR_EVENT_KEEP) return false;
    End(*victim, false);
    return true;
  };
  int count = 0;
  EventImpl* oldest = nullptr;
  for (EventImpl* other : d.instances) {
    if (other == &instance || other->state == InstanceState::Idle) continue;
    ++count;
    if (!oldest || other->startSerial < oldest->startSerial) oldest = other;
  }
  if (count >= d.desc->instances && !steal(oldest)) return FMOD_ERR_EVENT_FAILED;
  if (maxChannels > 0) {
    int total = 0;
    EventImpl* least = nullptr;
    float leastAudibility = 0.0f;
    for (ProjectImpl* p : projects) {
      for (EventImpl* e : p->events) {
        for (EventImpl* other : e->instances) {
          if (other == &instance || other->state == InstanceState::Idle) continue;
          ++total;
          const float a = Audibility(*other);
          if (!least || a < leastAudibility || (a == leastAudibility && other->startSerial < least->startSerial)) {
            least = other;
            leastAudibility = a;
          }
        }
      }
    }
    if (total >= maxChannels && !steal(least)) return FMOD_ERR_EVENT_FAILED;
  }
  if (const FMOD_RESULT r = LoadData(d); r != FMOD_OK) return r;
  instance.playing = nullptr;
  instance.length = 0.0;
  instance.loops = false;
  if (!d.desc->programmer.empty()) {
    FMOD::Sound* given = nullptr;
    Callback(instance, FMOD_EVENT_CALLBACKTYPE_SOUNDDEF_CREATE, const_cast<char*>(d.desc->programmer.c_str()), &given);
    if (given && Impl(given)->system == low) {
      SoundImpl& sound = *Impl(given);
      instance.playing = &sound;
      instance.length = static_cast<double>(sound.frames) / sound.rate;
      instance.loops = d.desc->loop || (sound.mode & FMOD_LOOP_NORMAL) != 0;
    }
  } else if (!d.sounds.empty()) {
    size_t pick = 0;
    if (d.desc->pick == PickOrder::Random) {
      pick = static_cast<size_t>(DrawRandom()) % d.sounds.size();
    } else {
      pick = d.nextPick % d.sounds.size();
      d.nextPick = pick + 1;
    }
    const SoundData& data = d.sounds[pick];
    instance.playing = data.sound;
    instance.length = static_cast<double>(data.frames) / data.rate;
    instance.loops = d.desc->loop;
  }
  instance.state = InstanceState::Playing;
  instance.startSerial = ++serial;
  instance.clock = Now();
  instance.elapsed = 0.0;
  instance.fade = 1.0;
  instance.releasing = false;
  instance.soundDone = false;
  instance.voice = nullptr;
  Callback(instance, FMOD_EVENT_CALLBACKTYPE_EVENTSTARTED, nullptr, nullptr);
  if (instance.state == InstanceState::Playing) AssignVoices();
  return FMOD_OK;
}

void EventSystemImpl::CatchUp(EventImpl& e) {
  if (e.info || e.state == InstanceState::Idle) return;
  const double now = Now();
  const double dt = std::max(0.0, now - e.clock);
  e.clock = now;
  if (!e.paused && !e.category->Paused()) {
    e.elapsed += dt * e.PitchFactor();
    if (e.releasing) e.fade = std::max(0.0, e.fade - (e.releaseTime > 0.0 ? dt / e.releaseTime : 1.0));
  }
}

void EventSystemImpl::Advance() {
  const double now = Now();
  Vector<EventImpl*> running;
  for (ProjectImpl* p : projects)
    for (EventImpl* d : p->events)
      for (EventImpl* instance : d->instances)
        if (instance->state != InstanceState::Idle) running.push_back(instance);
  std::sort(running.begin(), running.end(),
            [](const EventImpl* a, const EventImpl* b) { return a->startSerial < b->startSerial; });
  for (EventImpl* instance : running) {
    EventImpl& e = *instance;
    if (e.state == InstanceState::Idle) continue;  // a callback ended it
    const double dt = std::max(0.0, now - e.clock);
    e.clock = now;
    if (e.state == InstanceState::Stopping) {
      End(e, true);
      continue;
    }
    if (e.voice && !e.HasVoice()) {
      // The mixer played the sound out (or the program took the voice).
      e.voice = nullptr;
      if (!e.loops) e.soundDone = true;
    }
    if (!e.paused && !e.category->Paused()) {
      e.elapsed += dt * e.PitchFactor();
      if (e.releasing) e.fade -= e.releaseTime > 0.0 ? dt / e.releaseTime : 1.0;
    }
    if ((e.releasing && e.fade <= 0.0) || (!e.loops && e.elapsed + 1e-9 >= e.length)) {
      End(e, true);
      continue;
    }
    ApplyVoice(e);
  }
  AssignVoices();
}

}  // namespace platform::fmod::detail

using namespace platform::fmod;
using namespace platform::fmod::detail;

namespace FMOD {
namespace {

bool Finite(const FMOD_VECTOR* v) { return !v || (std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z)); }

}  // namespace

#define FIELDRUN_EVENT_CALL    \
  EventImpl& e = *Impl(this);  \
  EventSystemImpl& s = *e.system; \
  Scope scope(*s.low)

FMOD_RESULT Event::release(bool free_event_data, bool) {
  FIELDRUN_EVENT_CALL;
  if (e.info) return FMOD_OK;
  s.End(e, false);
  e.callback = nullptr;
  e.userdata = nullptr;
  if (free_event_data) {
    bool busy = false;
    for (const EventImpl* other : e.definition->instances) busy = busy || other->state != InstanceState::Idle;
    if (!busy) s.FreeData(*e.definition);
  }
  return FMOD_OK;
}

FMOD_RESULT Event::start() {
  FIELDRUN_EVENT_CALL;
  return s.Start(e);
}

FMOD_RESULT Event::stop(bool immediate) {
  FIELDRUN_EVENT_CALL;
  if (e.info) return FMOD_ERR_EVENT_INFOONLY;
  if (e.state == InstanceState::Idle) return FMOD_OK;
  if (immediate) {
    s.End(e, true);
  } else {
    e.state = InstanceState::Stopping;
  }
  return FMOD_OK;
}

FMOD_RESULT Event::getInfo(int* index, char** name, FMOD_EVENT_INFO* info) {
  FIELDRUN_EVENT_CALL;
  if (index) *index = e.index;
  if (name) *name = const_cast<char*>(e.desc->name.c_str());
  if (info) {
    FMOD_EVENT_INFO out;
    out.projectid = e.index;
    out.systemid = e.systemId;
    out.audibility = s.Audibility(e);
    const EventImpl& d = *e.definition;
    for (const EventImpl* instance : d.instances) out.instancesactive += instance->state != InstanceState::Idle ? 1 : 0;
    out.maxinstances = e.desc->instances;
    const bool running = !e.info && e.state != InstanceState::Idle;
    out.channelsplaying = running && (e.loops || e.length > 0.0) && !e.soundDone ? 1 : 0;
    double length = e.length;
    bool loops = e.loops;
    if (e.info || !running) {
      length = d.sounds.empty() ? 0.0 : static_cast<double>(d.sounds[0].frames) / d.sounds[0].rate;
      loops = e.desc->loop;
    }
    out.lengthms = loops ? 0xFFFFFFFFu : static_cast<unsigned int>(std::lround(length * 1000.0));
    if (running) {
      const double position = loops && length > 0.0 ? std::fmod(e.elapsed, length) : std::min(e.elapsed, length);
      out.positionms = static_cast<unsigned int>(std::lround(position * 1000.0));
    }
    *info = out;
  }
  return FMOD_OK;
}

FMOD_RESULT Event::getParentGroup(EventGroup** group) {
  if (!group) return FMOD_ERR_INVALID_PARAM;
  *group = Impl(this)->group;
  return FMOD_OK;
}

FMOD_RESULT Event::getCategory(EventCategory** category) {
  if (!category) return FMOD_ERR_INVALID_PARAM;
  *category = Impl(this)->category;
  return FMOD_OK;
}

FMOD_RESULT Event::getChannelGroup(ChannelGroup** group) {
  if (!group) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_EVENT_CALL;
  if (e.info) return FMOD_ERR_EVENT_INFOONLY;
  GroupImpl* g = s.InstanceGroup(e);
  if (!g) return FMOD_ERR_UNINITIALIZED;
  *group = g;
  return FMOD_OK;
}

FMOD_RESULT Event::setCallback(FMOD_EVENT_CALLBACK callback, void* userdata) {
  FIELDRUN_EVENT_CALL;
  e.callback = callback;
  e.userdata = userdata;
  return FMOD_OK;
}

FMOD_RESULT Event::getProperty(const char* name, int* value) {
  if (!name || !value) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_EVENT_CALL;
  const Vector<int32_t>& values = e.definition->properties;
  for (size_t i = 0; i < e.desc->properties.size() && i < values.size(); ++i) {
    if (e.desc->properties[i].name != name) continue;
    *value = values[i];
    return FMOD_OK;
  }
  return FMOD_ERR_EVENT_NOT_FOUND;
}

FMOD_RESULT Event::setProperty(const char* name, const int* value) {
  if (!name || !value) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_EVENT_CALL;
  Vector<int32_t>& values = e.definition->properties;
  for (size_t i = 0; i < e.desc->properties.size() && i < values.size(); ++i) {
    if (e.desc->properties[i].name != name) continue;
    values[i] = *value;
    return FMOD_OK;
  }
  return FMOD_ERR_EVENT_NOT_FOUND;
}

FMOD_RESULT Event::getNumParameters(int* count) {
  if (!count) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_EVENT_CALL;
  *count = static_cast<int>(e.parameters.size());
  return FMOD_OK;
}

FMOD_RESULT Event::getParameterByIndex(int index, EventParameter** parameter) {
  if (!parameter) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_EVENT_CALL;
  if (index < 0 || index >= static_cast<int>(e.parameters.size())) return FMOD_ERR_INVALID_PARAM;
  *parameter = e.parameters[static_cast<size_t>(index)];
  return FMOD_OK;
}

FMOD_RESULT Event::getParameter(const char* name, EventParameter** parameter) {
  if (!name || !parameter) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_EVENT_CALL;
  for (ParameterImpl* p : e.parameters) {
    if (e.desc->parameters[static_cast<size_t>(p->index)].name == name) {
      *parameter = p;
      return FMOD_OK;
    }
  }
  return FMOD_ERR_EVENT_NOT_FOUND;
}

FMOD_RESULT Event::set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                   const FMOD_VECTOR* orientation) {
  if (!Finite(position) || !Finite(velocity) || !Finite(orientation)) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_EVENT_CALL;
  if (position) e.position = *position;
  if (velocity) e.velocity = *velocity;
  if (orientation) e.orientation = *orientation;
  s.ApplyVoice(e);
  return FMOD_OK;
}

FMOD_RESULT Event::get3DAttributes(FMOD_VECTOR* position, FMOD_VECTOR* velocity, FMOD_VECTOR* orientation) {
  FIELDRUN_EVENT_CALL;
  if (position) *position = e.position;
  if (velocity) *velocity = e.velocity;
  if (orientation) *orientation = e.orientation;
  return FMOD_OK;
}

FMOD_RESULT Event::setPaused(bool paused) {
  FIELDRUN_EVENT_CALL;
  s.CatchUp(e);
  e.paused = paused;
  s.ApplyVoice(e);
  return FMOD_OK;
}

FMOD_RESULT Event::getPaused(bool* paused) {
  if (!paused) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_EVENT_CALL;
  *paused = e.paused;
  return FMOD_OK;
}

FMOD_RESULT Event::setMute(bool mute) {
  FIELDRUN_EVENT_CALL;
  e.mute = mute;
  s.ApplyVoice(e);
  return FMOD_OK;
}

FMOD_RESULT Event::getMute(bool* mute) {
  if (!mute) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_EVENT_CALL;
  *mute = e.mute;
  return FMOD_OK;
}

FMOD_RESULT Event::setVolume(float volume) {
  if (!std::isfinite(volume)) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_EVENT_CALL;
  e.volume = std::clamp(volume, 0.0f, 1.0f);
  s.ApplyVoice(e);
  return FMOD_OK;
}

FMOD_RESULT Event::getVolume(float* volume) {
  if (!volume) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_EVENT_CALL;
  *volume = e.volume;
  return FMOD_OK;
}

FMOD_RESULT Event::setPitch(float pitch, FMOD_EVENT_PITCHUNITS units) {
  if (!std::isfinite(pitch) || units < FMOD_EVENT_PITCHUNITS_RAW || units > FMOD_EVENT_PITCHUNITS_TONES)
    return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_EVENT_CALL;
  s.CatchUp(e);
  e.pitch = std::clamp(PitchFromFactor(platform::fmod::detail::PitchFactor(pitch, units), FMOD_EVENT_PITCHUNITS_RAW), -1.0f, 1.0f);
  s.ApplyVoice(e);
  return FMOD_OK;
}

FMOD_RESULT Event::getPitch(float* pitch, FMOD_EVENT_PITCHUNITS units) {
  if (!pitch || units < FMOD_EVENT_PITCHUNITS_RAW || units > FMOD_EVENT_PITCHUNITS_TONES) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_EVENT_CALL;
  *pitch = units == FMOD_EVENT_PITCHUNITS_RAW
               ? e.pitch
               : PitchFromFactor(platform::fmod::detail::PitchFactor(e.pitch, FMOD_EVENT_PITCHUNITS_RAW), units);
  return FMOD_OK;
}

#undef FIELDRUN_EVENT_CALL

#define FIELDRUN_PARAMETER_CALL                                                     \
  ParameterImpl& p = *Impl(this);                                                   \
  EventImpl& e = *p.event;                                                          \
  Scope scope(*e.system->low);                                                      \
  const platform::fmod::ParameterDesc& d = e.desc->parameters[static_cast<size_t>(p.index)]; \
  (void)d

FMOD_RESULT EventParameter::getInfo(int* index, char** name) {
  FIELDRUN_PARAMETER_CALL;
  if (index) *index = p.index;
  if (name) *name = const_cast<char*>(d.name.c_str());
  return FMOD_OK;
}

FMOD_RESULT EventParameter::getRange(float* minimum, float* maximum) {
  FIELDRUN_PARAMETER_CALL;
  if (minimum) *minimum = d.minimum;
  if (maximum) *maximum = d.maximum;
  return FMOD_OK;
}

FMOD_RESULT EventParameter::setValue(float value) {
  if (!std::isfinite(value)) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_PARAMETER_CALL;
  e.system->CatchUp(e);
  p.value = std::clamp(value, d.minimum, d.maximum);
  e.system->ApplyVoice(e);
  return FMOD_OK;
}

FMOD_RESULT EventParameter::getValue(float* value) {
  if (!value) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_PARAMETER_CALL;
  *value = p.value;
  return FMOD_OK;
}

FMOD_RESULT EventParameter::keyOff() {
  FIELDRUN_PARAMETER_CALL;
  if (e.info) return FMOD_ERR_EVENT_INFOONLY;
  if (d.sustain && e.state == InstanceState::Playing && !e.releasing) {
    e.system->CatchUp(e);
    e.releasing = true;
    e.releaseTime = d.release;
    e.fade = 1.0;
  }
  return FMOD_OK;
}

#undef FIELDRUN_PARAMETER_CALL

}  // namespace FMOD
