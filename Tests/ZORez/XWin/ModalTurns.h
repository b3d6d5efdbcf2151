#pragma once
// The application's nested (modal) loop in turns, for GUI fixtures whose dialogs run modally: at
// each turn the test may look at the open dialog and answer it (onTurn), then the root runs a
// frame and the interface's events are delivered. A loop that never ends fails the test after
// kMaxTurns turns instead of hanging it.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/XWinMain.h"

namespace test {

template <class Services>
struct ModalTurns : Services {
  static constexpr int kMaxTurns = 40;
  void RunModalLoop() override {
    ++runs;
    ended.push_back(false);
    const size_t depth = ended.size();
    for (int turn = 0; !ended[depth - 1]; ++turn) {
      if (turn == kMaxTurns) {
        ADD_FAILURE() << "the modal loop never ended";
        break;
      }
      if (onTurn) onTurn(turn);
      if (kv::XWin* root = kv::XWinMain::GetRoot()) root->Run();
      kv::kvEventManager::Instance()->ProcessQueue(0);
    }
    ended.pop_back();
  }
  void EndModalLoop() override {
    if (!ended.empty()) ended.back() = true;
  }
  std::function<void(int turn)> onTurn;
  std::vector<bool> ended;
  // Modal loops run so far.
  int runs = 0;
};

}  // namespace test
