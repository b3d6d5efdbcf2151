#pragma once
// The move and rotate order tools. action::MoveBase owns the formation preview while the tool is
// active (mission::UILayoutMoveProcessor with a LayoutMapper over the HUD, or the rotate
// processor), feeds it the mouse every frame and, on a release shorter than
// phantom_time_to_sticky, commits it; action::Move sends MoveCompaniesToPoint with a copy of the
// preview's layout, action::Rotate sends RotateCompanies with the preview's angle.
// Rules: main thread; the preview and its mapper live no longer than the tool.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ui/Hud/UIActionContainer.h"
#include "ui/Mission/LayoutMapper.h"

namespace mission {
class UILayoutProcessor;
}
namespace logic {
class Shape;
class UnitPrototype;
}

namespace action {

// The ground and start points the mapper asks of the HUD: the battle grid, the HUD's playable
// zone and the companies gatherer's anchors.
class ToolGround : public mission::MapperHud {
 public:
  explicit ToolGround(const ProviderBase& tool) : m_tool(tool) {}
  int32_t battleGridCell(float x, float y) const override;
  bool isInPlayableZone(float x, float y) const override;
  std::optional<std::pair<float, float>> startPoint(int32_t companyId, bool shiftHeld) const override;

 private:
  const ProviderBase& m_tool;
};

// The battle grid's cell flags at a map point (negative outside the grid): the running battle's,
// unless a lookup of its own was set (null restores the battle's).
using GridCellLookup = int32_t (*)(float x, float y);
void SetGridCellLookup(GridCellLookup lookup);
int32_t GridCellAt(float x, float y);

// The tools' button entries: the help entry at level 1, the order entry at level 0.
void AddEntry(ActionButtonList& entries, const char16_t* name, int32_t key, int32_t hotKey, int32_t spare = -1);
// The DirectInput key bound to the game command, 0 for none.
int32_t HotKey(int32_t command);
// A company's shape in its prototype's default layout, null when the layout manager has none.
std::unique_ptr<logic::Shape> DefaultShapeOf(const gatherer::CompanyInfo& record);

// Whether a company of the movement class may stand on the cell (classes other than 1 to 3 always).
bool IsPassableForClass(int32_t unitClass, int32_t cell);

class MoveBase : public ProviderBase {
 public:
  static constexpr uint32_t kBaseColour = 0xffffceffu;
  MoveBase();
  ~MoveBase() override;

  int32_t doAction(int32_t event, int32_t argument1, int32_t argument2) override;
  virtual bool IsTargetPointValid();
  virtual void SetPreviewColour();
  virtual void GetOrderedCompanies(std::vector<int32_t>& out, int32_t kind);
  // 1 when an enemy unit's weapon reaches the cursor point and can hit the selection's kinds.
  int32_t IsInEnemyReach();
  // The same for units of the given kinds.
  int32_t IsInEnemyReach(const std::vector<const logic::UnitPrototype*>& kinds);

  bool passive = false;
  float pressTime = 0.0f;
  bool pressed = false;
  mission::UILayoutProcessor* preview() const { return m_preview.get(); }

 protected:
  void DeletePreview();
  std::unique_ptr<mission::UILayoutProcessor> m_preview;
  ToolGround m_ground;
};

class Move : public MoveBase {
 public:
  static constexpr uint32_t kColour = 0xff00ceffu;
  void CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) override;
  int32_t GetTypeCode() const override { return 0x3000000; }
  int32_t doAction(int32_t event, int32_t argument1, int32_t argument2) override;
  bool IsDefaultAtCursor() override;
  bool CanOrder(const gatherer::CompanyInfo& record, int32_t kind) override;
  void SetPreviewColour() override;

  int32_t mode = 0;
};

class Rotate : public MoveBase {
 public:
  static constexpr int32_t kSpare = static_cast<int32_t>(0xffaaffaau);
  void CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) override;
  int32_t GetTypeCode() const override { return 0x4000000; }
  int32_t doAction(int32_t event, int32_t argument1, int32_t argument2) override;
  bool IsDefaultAtCursor() override;
  bool CanOrder(const gatherer::CompanyInfo& record, int32_t kind) override;
  void GetOrderedCompanies(std::vector<int32_t>& out, int32_t kind) override;
};

}  // namespace action
