/*
 * Hands a visible HUD's colour profile to the display dispatcher and withdraws it only while it is
 * still the one set, so a departing HUD cannot strip the profile of its successor.
 */
#include "ui/Hud/HudProfile.h"

#include "dsp/Display/DisplayServices.h"
#include "zorez/XWin/XWin.h"

namespace ui {

void GiveProfile(const kv::XWin& hud, const logic::CombatProfile* profile) {
  if (!hud.HasFlag(kv::XWin::kVisible)) return;
  if (dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance()) dispatcher->SetCombatProfile(profile);
}

void TakeProfileBack(const logic::CombatProfile* profile) {
  dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
  if (dispatcher != nullptr && profile != nullptr && dispatcher->GetCombatProfile() == profile)
    dispatcher->SetCombatProfile(nullptr);
}

}  // namespace ui
