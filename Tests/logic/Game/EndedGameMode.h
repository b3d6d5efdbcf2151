#pragma once
// test::EndedMode: a current game mode that notes when it is destroyed, for tests of what ends the
// game mode on the logic thread. Header-only.
#include "logic/Game/GameInfo.h"
#include "logic/Game/LGameBase.h"

namespace test {

class EndedMode : public logic::LGameBase {
 public:
  explicit EndedMode(bool* ended) : logic::LGameBase(nullptr, u"ended"), m_ended(ended) {}
  bool FillSaveInfo(logic::GAME_INFO& /*info*/) override { return false; }

 protected:
  ~EndedMode() override { *m_ended = true; }

 private:
  bool* m_ended;
};

}  // namespace test
