#pragma once
// The transport and fortification order tools. Loading, forced unloading and leaving act at once
// (their buttons and hot keys send the command); unloading places the passengers' formation
// preview like the move tool and unloads them there; occupying waits for a click on a
// fortification or a trench and is the right press's default over one.
// Rules: main thread; records are read under the companies gatherer's lock.
#include <cstdint>
#include <vector>

#include "ui/Hud/UIActionsMove.h"

namespace action {

// The company prototype's unit prototype travels in transports made for it.
bool TravelsInTransport(const gatherer::CompanyInfo& record);

class TransportLoading : public ProviderBase {
 public:
  void CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) override;
  int32_t GetTypeCode() const override { return 0x6000000; }
  int32_t doAction(int32_t event, int32_t argument1, int32_t argument2) override;
  bool CanOrder(const gatherer::CompanyInfo& record, int32_t kind) override;
};

class TransportUnloading : public MoveBase {
 public:
  static constexpr uint32_t kColour = 0xff00ceffu;
  void CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) override;
  int32_t GetTypeCode() const override { return 0x7000000; }
  int32_t doAction(int32_t event, int32_t argument1, int32_t argument2) override;
  bool CanOrder(const gatherer::CompanyInfo& record, int32_t kind) override;
  void SetPreviewColour() override;
  // The selected passengers, a carrier standing for the company it carries, each once.
  void GetOrderedCompanies(std::vector<int32_t>& out, int32_t kind) override;
};

class TransportForcedUnloading : public ProviderBase {
 public:
  void CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) override;
  int32_t GetTypeCode() const override { return 0xd000000; }
  int32_t doAction(int32_t event, int32_t argument1, int32_t argument2) override;
  bool CanOrder(const gatherer::CompanyInfo& record, int32_t kind) override;
};

class FortificationLoading : public ProviderBase {
 public:
  static constexpr int32_t kFortificationEntity = 0x100000;
  static constexpr int32_t kFortificationCell = 0x400000;
  void CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) override;
  int32_t GetTypeCode() const override { return 0xb000000; }
  int32_t doAction(int32_t event, int32_t argument1, int32_t argument2) override;
  bool IsDefaultAtCursor() override;
  bool CanOrder(const gatherer::CompanyInfo& record, int32_t kind) override;
  // The cursor lies in the playable zone on a fortification or a trench cell.
  bool IsTargetValid();
};

class FortificationLeaving : public MoveBase {
 public:
  void CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) override;
  int32_t GetTypeCode() const override { return 0xc000000; }
  int32_t doAction(int32_t event, int32_t argument1, int32_t argument2) override;
  bool CanOrder(const gatherer::CompanyInfo& record, int32_t kind) override;
};

}  // namespace action
