#pragma once
// UIFrontNewCampaign ("FrontNewCampaign"): the page that starts a campaign from its first mission.
// Per campaign key a panel "camping_bk_<key>" with the campaign's caption, description and picture
// from the data tree, a difficulty list and a start button "btnStartCampaign_<key>" (disabled
// while the campaign is closed, a negative stored mission index). The start click offers the
// tutorial once, asks before throwing away progress, resets the campaign's progress to the
// defaults, stores the difficulty and the current campaign, saves and has the main menu raise
// "StartCampaign" (no payload) after its leave transition. A campaign whose defaults are missing is
// not reset (that would only lose its progress): the click is logged and ends.
//
// Rules: as UIFrontCampaignBase. The data-tree reads hold the data lock. The questions are the
// game's message boxes (ShowAppMessageBox), modal on the main thread; tests put an answerer in
// their place.
#include <cstdint>
#include <functional>

#include "ui/FrontEnd/UIFrontCampaignBase.h"

class UIFrontNewCampaign : public UIFrontCampaignBase {
 public:
  static constexpr const char16_t* kWindowName = u"FrontNewCampaign";
  static constexpr const char16_t* kScript = u"Data/GUI/UIMain/FrontPages/UIFrontNewCampaign.lua";
  // The message box's style (Yes/No with the question icon) and its Yes.
  static constexpr int32_t kQuestionStyle = 36;
  static constexpr int32_t kYes = 6;

  // A Yes/No question: text, caption, style; returns the button's code.
  using Question = std::function<int32_t(const kv::kvString& text, const kv::kvString& caption, int32_t style)>;

  explicit UIFrontNewCampaign(UIMainMenu* owner);

  // "StartCampaign" gives the page's event; every other name -1.
  int32_t GetEventId(const kv::kvString& eventName) const override;
  // Binds every campaign's panel and start button, then the base creation.
  void onGUICreate() override;
  // Each start button by its campaign's stored mission index, then the stored difficulties.
  void UpdatePage() override;

  // Replaces the message boxes (null: the game's again).
  static void SetQuestion(Question question);

 private:
  void BindCampaign(const kv::kvString& key);
  // The listener of every "btnStartCampaign_<key>".
  void onStartCampaign();
  // True when the start goes on; false when the player took the tutorial.
  bool OfferTutorial();
  static int32_t Ask(const kv::kvString& text, const kv::kvString& caption);

  int32_t m_event = -1;
};
