#pragma once
// UIFrontResumeCampaign ("FrontResumeCampaign"): the page that continues a campaign at the
// mission the player reached. Per campaign key a panel "campaign_bk_<key>": while the campaign is
// in progress (a stored mission index above 0) its details (the progress "<index>/<last>", or
// "SELECT_CAMPING_FINISHED" at the closing entry, the mission's caption, preview text and picture)
// and an enabled continue button "btnContinueCampaign_<key>"; otherwise "campaign_disabled_<key>".
// The page's menu button is enabled only while some campaign can be continued. The continue click
// stores the difficulty and the current campaign, saves and has the main menu raise
// "ContinueCampaign" (no payload) after its leave transition; nothing is asked.
//
// Lua keys: "unknown_mission_sprite" (the picture shown for a mission without one) and
// "recource_dir" (the folder of the mission pictures, "<folder>/<scenario>.dds").
//
// Rules: as UIFrontCampaignBase; the refresh holds the data lock throughout, the control updates
// included.
#include <cstdint>

#include "ui/FrontEnd/UIFrontCampaignBase.h"

class UIFrontResumeCampaign : public UIFrontCampaignBase {
 public:
  static constexpr const char16_t* kWindowName = u"FrontResumeCampaign";
  static constexpr const char16_t* kScript = u"Data/GUI/UIMain/FrontPages/UIFrontResumeCampaign.lua";

  explicit UIFrontResumeCampaign(UIMainMenu* owner);

  // "ContinueCampaign" gives the page's event; every other name -1.
  int32_t GetEventId(const kv::kvString& eventName) const override;
  void InitValue(const char* key, const kv::variant& value) override;
  // Binds the continue buttons, runs the base creation, then refreshes.
  void onGUICreate() override;
  // The panels, the continue buttons and the menu button by the stored progress, then the stored
  // difficulties; a missing control ends the whole refresh.
  void UpdatePage() override;

  const kv::kvString& GetUnknownMissionSprite() const { return m_unknownMissionSprite; }
  const kv::kvString& GetResourceDir() const { return m_resourceDir; }

 private:
  // One campaign's panel; false when a control is missing (the refresh ends), `continuable` set
  // when the campaign's details were shown.
  bool RefreshCampaign(const kv::kvString& key, bool& continuable);
  // The listener of every "btnContinueCampaign_<key>".
  void onContinueCampaign();

  int32_t m_event = -1;
  kv::kvString m_unknownMissionSprite;
  kv::kvString m_resourceDir;
};
