#pragma once
// The smaller pieces of the order panel: the stop button (action::OnetimeActions), the fallback
// tool that shapes the cursor when no order applies (action::DefaultActions), and the voice a
// company speaks when it is selected or ordered (PlayOrderVoice).
// Rules: main thread; records are read under the companies gatherer's lock.
#include <cstdint>
#include <vector>

#include "ui/Hud/UIActionContainer.h"

class SoundEvents;

namespace action {

// Cancels every order of the selected companies that may be stopped.
class OnetimeActions : public ProviderBase {
 public:
  static constexpr int32_t kStopKey = 0x20000;
  void CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) override;
  int32_t GetTypeCode() const override { return 0xa000000; }
  int32_t doAction(int32_t event, int32_t argument1, int32_t argument2) override;
  // Neither unloading nor entering a fortification.
  bool CanOrder(const gatherer::CompanyInfo& record, int32_t kind) override;
};

// Always a candidate for the cursor: the hand over the player's own units, else the plain or the
// "no order" cursor; a press answers with the selection's "cannot" voice.
class DefaultActions : public ProviderBase {
 public:
  void CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) override;
  int32_t GetTypeCode() const override { return 0x1000000; }
  int32_t doAction(int32_t event, int32_t argument1, int32_t argument2) override;
  bool IsDefaultAtCursor() override { return true; }
};

// The first part of a voice event's name; "none" for an unknown kind.
const char16_t* VoiceKindText(int32_t kind);

// The sound system's interface voices, null while sound is off or there is no sound system.
SoundEvents* InterfaceVoiceOwner();

// One of the companies that still have a live record, picked at random, speaks the kind's voice
// "<kind>_<stress_><voice>" (a carried company's move is "move_in_transport"; "stress_" while
// its damage flash lasts). Nothing without companies or voices; an unknown voice is silent.
void PlayOrderVoice(UICombatantHuman* hud, int32_t kind, const std::vector<int32_t>& companies);

}  // namespace action
