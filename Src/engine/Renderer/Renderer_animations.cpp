// The renderer's track files: reading a ".atr" file into named tracks and the file's collection,
// and forgetting which files were read.
#include <algorithm>
#include <memory>
#include <string>

#include "engine/Core/ClassIds.h"
#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Core/Pointer.h"
#include "engine/Renderer/AnimationTrackFile.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/AnimationTrack.h"
#include "engine/Renderer/AnimsCollectsContainer.h"

namespace crv {
namespace {

// A sequence's times move this much later, as the content tools expect (unless that turns it
// round).
constexpr float kSequenceShift = 0.01f;

// Asks the running engine for a track by class id and checks what came back with dynamic_cast. An
// object of another class is deleted here, as nothing else holds it. The pointer returned is empty
// when no engine runs or the cast fails, so the caller has to test it.
Pointer<AnimationTrack> NewTrack() {
  Object* made =
      EngineServices::running != nullptr ? EngineServices::running->createCorvidClass(CRV_ANIMATIONTRACK) : nullptr;
  auto* track = dynamic_cast<AnimationTrack*>(made);
  if (track == nullptr) delete made;
  return Pointer<AnimationTrack>(track);
}

// Fills a new track from its record; false (reported) when its key counts disagree.
bool FillTrack(AnimationTrack& track, const AnimationTrackFile::Track& record, uint32_t version, const char16_t* path) {
  // The translation count must equal a third of all keys, in whole-number division: 10, 10 and 10
  // give 30 / 3 = 10 and pass, while 10 translations, 10 rotations and 4 scalings give 24 / 3 = 8
  // and are refused. The test comes before any key is added, so a refused track stays empty.
  const auto translations = static_cast<uint32_t>(record.translations.size());
  const auto scalings = static_cast<uint32_t>(record.scalings.size());
  const auto rotations = static_cast<uint32_t>(record.rotations.size());
  // Counts are 32-bit in the file and summed in 32 bits, as the tools did.
  if (translations != (translations + scalings + rotations) / 3) {
    crvLogOutputF(u"Wrong KeyNumber at %s tr:%i; rot:%i; sc:%i", path, static_cast<int32_t>(translations),
                  static_cast<int32_t>(rotations), static_cast<int32_t>(scalings));
    return false;
  }
  for (const AnimationTrackFile::Key& key : record.translations) track.AddTranslatingKey(key.time, key.x, key.y, key.z);
  for (const AnimationTrackFile::Key& key : record.rotations) {
    track.AddRotatingKey(key.time, key.x, key.y, key.z, key.w);
  }
  const bool oldScaling = version == AnimationTrackFile::kOldScalingVersion;
  for (const AnimationTrackFile::Key& key : record.scalings) {
    track.AddScalingKey(key.time, key.x, key.y, key.z, oldScaling);
  }
  for (const AnimationTrackFile::Sequence& sequence : record.sequences) {
    float start = sequence.start;
    float end = sequence.end;
    // Both ends move together, so the length is kept: 1.0 to 2.0 becomes 1.01 to 2.01. A sequence
    // whose end is not after its start, such as 2.0 to 2.0, fails the test below and goes in with
    // its times unshifted.
    const float shiftedStart = start + kSequenceShift;
    const float shiftedEnd = end + kSequenceShift;
    if (shiftedEnd > shiftedStart) {
      start = shiftedStart;
      end = shiftedEnd;
    }
    // The track keeps the low byte of the flags.
    track.SetAnimationSequenceInfo(sequence.index, (sequence.flags & 0xFF) != 0, start, end, sequence.name.c_str());
  }
  return true;
}

}  // namespace

// Works in stages: refuse a path that is null, known or of the wrong kind, parse the whole file,
// and only then create the collection and tracks. A file that fails to parse therefore leaves both
// containers as they were.
void Renderer::loadAnimations(const char16_t* path) {
  if (path == nullptr) {
    crvLogOutput(u"pFileName&&\"No file to LoadAnimations\"");
    return;
  }
  const std::u16string name(path);
  // Paths are compared as exact text, so the same file spelled with other case or slashes counts
  // as a new one.
  if (std::find(m_loadedAnimationFiles.begin(), m_loadedAnimationFiles.end(), name) != m_loadedAnimationFiles.end()) {
    return;
  }
  // From here on the file counts as handled, whatever it holds.
  m_loadedAnimationFiles.push_back(name);
  if (name.find(u".atr") == std::u16string::npos) {
    crvLogOutput(u"0&&\"Check Animations Bin file Extention\"");
    return;
  }
  uint8_t* raw = nullptr;
  int32_t size = 0;
  // A failed read is turned into size 0, which the check below treats like an empty file: a return
  // without a log line here.
  if (EngineServices::running == nullptr || EngineServices::running->getFile(path, &raw, &size) < 0) size = 0;
  // Takes over the buffer before any further return, so each way out frees it with delete[], also
  // when the read failed after allocating.
  const std::unique_ptr<uint8_t[]> buffer(raw);
  if (buffer == nullptr || size <= 0) return;

  AnimationTrackFile file;
  // Every failure returns with the path still in the handled list, so a second call for it does
  // nothing until forgetAnimationFiles clears that list.
  switch (file.read(buffer.get(), size)) {
    case AnimationTrackFile::Result::kRead:
      break;
    case AnimationTrackFile::Result::kNotRevodozo:
      crvLogOutput(u"0&&\"File header is NOT 'REVODOZO'\"");
      return;
    case AnimationTrackFile::Result::kVersionZero:
      crvLogOutput(u"0&&\"File version is not =1\"");
      return;
    case AnimationTrackFile::Result::kCutShort:
      crvLogOutputF(u"%S: <%s> is cut short or points past its end; no track is read", "Renderer::loadAnimations",
                    path);
      return;
    case AnimationTrackFile::Result::kNotFinite:
      crvLogOutputF(u"%S: <%s> holds a time or key that is not a finite number; no track is read",
                    "Renderer::loadAnimations", path);
      return;
  }
  AnimTracksCollection& collection = m_animationCollections->addCollection(path);
  for (const AnimationTrackFile::Track& record : file.tracks()) {
    const std::u16string trackName = toWideTemp(record.name.c_str());
    // The first track of a name wins: a later record with a known name is skipped and does not
    // join this file's collection.
    if (m_animationTracks.findByName(trackName.c_str()) != nullptr) continue;
    Pointer<AnimationTrack> track = NewTrack();
    if (!track || !FillTrack(*track, record, file.version(), path)) continue;
    track->finalize(path, 0.0f);
    track->setName(trackName.c_str());
    track->setFileName(path);
    collection.addTrack(track.get());
  }
}

// Clears only the list of paths; tracks and collections stay. A file loaded again is parsed anew,
// but its tracks whose names are still known are skipped.
void Renderer::forgetAnimationFiles() { m_loadedAnimationFiles.clear(); }

}  // namespace crv
