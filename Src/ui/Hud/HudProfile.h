#pragma once
// The combatant HUDs' colour profiles: the HUD shown is the one whose viewer's profile the display
// dispatcher draws with.
// Rules: main thread.
namespace kv {
class XWin;
}
namespace logic {
class CombatProfile;
}

namespace ui {

// A visible HUD's run: its colour profile becomes the display dispatcher's.
void GiveProfile(const kv::XWin& hud, const logic::CombatProfile* profile);
// A HUD going away takes its profile from the dispatcher when it is the one in force.
void TakeProfileBack(const logic::CombatProfile* profile);

}  // namespace ui
