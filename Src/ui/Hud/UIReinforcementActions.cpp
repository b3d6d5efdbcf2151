/*
 * Implements the order tools behind the reinforcement buttons, from activation to the purchase
 * command handed to the HUD. Placement builds a layout preview on top of MoveBase and buys at the
 * preview's position, while the support tools only move a ground marker and buy at the cursor's
 * point. Both take the same events: activation stores the prototype and marks its button, cursor
 * frames update cursor and display, and a release sends the order, locks the panel and unmarks the
 * button. SendPurchase is the step in which the individual tools differ.
 */
#include "ui/Hud/UIReinforcementActions.h"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "app/Lights/Lightfx.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Orders/CompanyCreation.h"
#include "logic/Orders/LayoutManager.h"
#include "logic/Orders/Shape.h"
#include "logic/Orders/SupportCommands.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "sound/Sound/SoundEvents.h"
#include "ui/Hud/UIActionsOther.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/Hud/UIReinforcement.h"
#include "ui/Mission/UILayoutProcessor.h"
#include "ui/Mission/UIReinforcementPath.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XWinMain.h"

namespace action {

namespace {

constexpr int32_t kClassMask = 0xf;
// A grid cell with this bit is refused by IsTargetPointValid whatever the movement class.
constexpr int32_t kCellIgnored = 0x800000;
// Unit prototype flag: the company's cursors are the 10 and 15 pair.
constexpr int32_t kOtherCursorPair = 0x100;
constexpr uint32_t kPressedLook = 0x80000;
constexpr int32_t kNoOrderCursor = 5;

std::function<void(const kv::kvString&)> g_soundListener;

const logic::CompanyPrototype* CompanyPrototypeAt(int32_t index) {
  // Tested before the cast, which would turn -1 into 4294967295.
  if (index < 0) return nullptr;
  return logic::GetCompanyPrototypeByID(static_cast<uint32_t>(index));
}

const logic::UnitPrototype* PrimaryUnit(const logic::CompanyPrototype* company) {
  return company != nullptr ? company->GetPrimaryUnitPrototype() : nullptr;
}

// The low four bits of the primary unit's class. 0 also stands for a missing company or unit, and
// IsTargetPointValid applies no terrain restriction to it.
int32_t MovementClass(const logic::CompanyPrototype* company) {
  const logic::UnitPrototype* unit = PrimaryUnit(company);
  return unit != nullptr ? unit->unit_class & kClassMask : 0;
}

void AddHelp(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level, const char16_t* key) {
  // The help line appears only at level 1 and without a company record; in other cases the list is
  // left as it was.
  if (level == 1 && record == nullptr) AddEntry(entries, key, -1, 0);
}

// The HUD's terrain point under the mouse.
std::pair<float, float> CursorPoint(UICombatantHuman* owner) {
  const CursorTargetInfo& cursor = owner->GetCursorTarget();
  return {cursor.m_cursorX, cursor.m_cursorY};
}

}  // namespace

void SetReinforcementSoundListener(std::function<void(const kv::kvString&)> listener) {
  g_soundListener = std::move(listener);
}

// Tries the panels in turn and stops at the first that yields a button. FindButton's shop filter
// does the sorting: a panel that does not sell the prototype returns null and the next one is
// asked. Switching off writes state 0, which clears the whole state and not just the pressed bit.
void MarkButton(bool on, UICombatantHuman* owner, int32_t prototype, bool free) {
  if (owner == nullptr) return;
  for (const char16_t* name : {u"reinforcement_instance", u"reinforcement_external"}) {
    auto* panel = dynamic_cast<UIReinforcement*>(owner->FindChildByName(kv::kvString(name), false));
    if (panel == nullptr) continue;
    if (UIReinforcementCompanyCtrl* button = panel->FindButton(prototype, free)) {
      button->SetState(on ? kPressedLook : 0u);
      return;
    }
  }
}

void PlayReinforcementSound(const logic::CompanyPrototype* prototype, int32_t verb) {
  if (prototype == nullptr) return;
  const kv::kvString name = kv::kvString::Format(u"%s_%s", VoiceKindText(verb), prototype->name.c_str());
  // The listener hears the name first, and also when there is no sound owner to play it.
  if (g_soundListener) g_soundListener(name);
  if (SoundEvents* sounds = InterfaceVoiceOwner()) sounds->Trigger(name.c_str());
  if (auto* lights = app::Lightfx::Instance()) lights->PlayEffect(verb == kVoiceAttack ? 1 : 0, 0);
}

// ---- ReinforcementTool ----

void ReinforcementTool::Start(UICombatantHuman* owner, int32_t prototype, int32_t flags) {
  // These two values also select the button that a later cancel or release unmarks. An activation
  // with neither in between would leave the previous button marked.
  m_prototype = prototype;
  m_free = (flags & kFreeFlag) != 0;
  MarkButton(true, owner, m_prototype, m_free);
}

// A tool that belongs to a panel disables that panel; one without a panel reports to the HUD
// instead, and with neither nothing happens.
void ReinforcementTool::LockPanel(UICombatantHuman* owner) {
  if (m_panel != nullptr) {
    m_panel->Lock();
  } else if (owner != nullptr) {
    owner->MarkReinforcementCalled();
  }
}

const logic::CompanyPrototype* ReinforcementTool::Prototype() const { return CompanyPrototypeAt(m_prototype); }

// ---- Placement ----

void Placement::CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) {
  AddHelp(record, entries, level, HelpKey());
}

void Placement::SetPreviewColour() {
  if (auto* move = dynamic_cast<mission::UILayoutMoveProcessor*>(m_preview.get())) move->SetPhantomColour(0, kColour);
}

// The company does not exist yet, so id 0 stands in for it. The layout's shape, the mapper's
// movement lookup and the prototype map in doAction use the same 0 and must change together.
void Placement::GetOrderedCompanies(std::vector<int32_t>& out, int32_t /*kind*/) { out.push_back(0); }

bool Placement::IsTargetPointValid() {
  auto [x, y] = CursorPoint(owner());
  // While the button is held the preview's position is what will be bought, so that point is
  // judged instead of the mouse's.
  if (pressed && m_preview != nullptr) {
    x = m_preview->GetLayout().getX();
    y = m_preview->GetLayout().getY();
  }
  const int32_t cell = m_ground.battleGridCell(x, y);
  if (cell < 0 || !owner()->IsInPlayableZone(x, y)) return false;
  if ((cell & kCellIgnored) != 0) return false;
  const int32_t movement = MovementClass(Prototype());
  // Classes 1 to 3 are blocked by cell bits 0 to 2: class 2 tests 1 << 1, so cell value 2 refuses
  // it and cell value 4 does not. Other classes pass.
  return movement < 1 || movement > 3 || (cell & (1 << (movement - 1))) == 0;
}

// A HUD without a path object simply shows none; the placement itself does not depend on it.
void Placement::HidePath() {
  if (waypoints::UIReinforcementPath* path = owner()->GetReinforcementPath()) path->HidePath();
}

void Placement::ShowPath(float x, float y) {
  if (waypoints::UIReinforcementPath* path = owner()->GetReinforcementPath()) path->ShowPath(x, y, m_prototype);
}

void Placement::SendPurchase() {
  const logic::CompanyPrototype* company = Prototype();
  const logic::Shape* shape = m_preview != nullptr ? m_preview->GetLayout().getShape(0) : nullptr;
  if (company == nullptr || shape == nullptr) {
    kv::kvLog::Error(u"Placement::doAction - no shape for the company");
    return;
  }
  auto command = std::make_unique<logic::cmd::control::BuyCompany>();
  command->m_combatantID = owner()->GetCombatantId();
  command->m_sPrototypeName = company->name;
  // The command gets its own copy, because doAction deletes the preview that holds the shape right
  // after this call.
  command->m_pShape = shape->clone();
  command->m_bIgnoreEnemies = ControlHeld();
  command->m_bFree = m_free;
  owner()->SendControl(std::move(command));
}

void Paratroopers::SendPurchase() {
  const logic::CompanyPrototype* company = Prototype();
  if (company == nullptr || m_preview == nullptr) return;
  const logic::Layout& layout = m_preview->GetLayout();
  auto command = std::make_unique<logic::cmd::control::BuyParashute>();
  command->m_combatantID = owner()->GetCombatantId();
  command->m_sPrototypeName = company->name;
  // Only the layout's point and angle are sent; unlike the company purchase, the order carries no
  // shape.
  command->m_position = {layout.getX(), layout.getY(), layout.getAngle()};
  command->m_bFree = m_free;
  command->m_bRandomTrajectory = true;
  owner()->SendControl(std::move(command));
}

int32_t Placement::doAction(int32_t event, int32_t argument1, int32_t argument2) {
  switch (event) {
    case kActivate: {
      // Has to come first: Prototype() and m_prototype, used below to build the preview, are set
      // by it.
      Start(owner(), argument1, argument2);
      m_pathMode = kNoPath;
      if (m_preview == nullptr) {
        auto preview = std::make_unique<mission::UILayoutMoveProcessor>(owner());
        mission::UILayoutMoveProcessor* move = preview.get();
        // The preview must be in the member before SetPreviewColour, which looks there. The raw
        // pointer stays valid, as only the ownership moves.
        m_preview = std::move(preview);
        SetPreviewColour();
        logic::Layout layout;
        const logic::CompanyPrototype* company = Prototype();
        if (company != nullptr) {
          const logic::UnitPrototype* unit = PrimaryUnit(company);
          // A negative unit count is raised to 0 before it becomes unsigned, and a company without
          // a primary unit is spaced with radius 1.
          std::unique_ptr<logic::Shape> shape = logic::rule::LayoutManager::CreateShapeForMode(
              m_prototype, static_cast<uint32_t>(std::max(0, company->units_count)),
              unit != nullptr ? unit->radius : 1.0f, logic::rule::LayoutManager::kModeDefault);
          if (shape != nullptr) {
            // Facing the way the camera looks.
            crvMat34 camera;
            corvidEngGetCameraTransformation(camera);
            // The angle comes from the camera's z axis on the ground plane: an axis along world x
            // gives 0, one along world z about 1.57.
            shape->setPosition(0.0f, 0.0f, std::atan2(camera.z.z, camera.z.x));
            layout.setShape(0, std::move(shape));
          }
        }
        const int32_t movement = MovementClass(company);
        // The movement class is captured by value, since the mapper is handed to the preview and
        // outlives this block.
        auto mapper = std::make_unique<mission::LayoutMapper>(
            m_ground, [movement](int32_t id) { return id == 0 ? movement : 0; });
        move->CompanyPrototypes() = {{0, m_prototype}};
        move->Init(layout, std::move(mapper));
      }
      return MoveBase::doAction(event, argument1, argument2);
    }
    case kCancel:
      HidePath();
      MarkButton(false, owner(), m_prototype, m_free);
      m_pathMode = kNoPath;
      return MoveBase::doAction(event, argument1, argument2);
    case kPress:
      if (IsTargetPointValid()) {
        if (m_pathDisplay) {
          auto [x, y] = CursorPoint(owner());
          if (m_preview != nullptr) {
            x = m_preview->GetLayout().getX();
            y = m_preview->GetLayout().getY();
          }
          ShowPath(x, y);
          // In this mode cursor frames leave the path alone, so it stays where the press put it
          // until release or cancel.
          m_pathMode = kPressPath;
        }
        return MoveBase::doAction(event, argument1, argument2);
      }
      // A refused press does not reach MoveBase: path and preview are removed here and kDone is
      // returned at once.
      m_pathMode = kNoPath;
      HidePath();
      if (m_preview != nullptr) {
        m_preview->Cancel();
        DeletePreview();
      }
      PlayReinforcementSound(Prototype(), kVoiceCannot);
      return kDone;
    case kRelease: {
      // The base class runs first because its result decides: only with the kDone bit is anything
      // bought. SendPurchase then has to precede DeletePreview, as it reads the preview's layout.
      const int32_t result = MoveBase::doAction(event, argument1, argument2);
      if ((result & kDone) != 0) {
        SendPurchase();
        DeletePreview();
        LockPanel(owner());
        PlayReinforcementSound(Prototype(), kVoiceMove);
      }
      MarkButton(false, owner(), m_prototype, m_free);
      if (m_pathDisplay) {
        HidePath();
        m_pathMode = kNoPath;
      }
      return result;
    }
    case kCursorFrame: {
      const bool valid = IsTargetPointValid();
      if (m_pathDisplay) {
        // The distance is measured from the stored resting point, not from the previous frame, so
        // a slow drift adds up and ends in a movement.
        const auto [x, y] = CursorPoint(owner());
        const float dx = x - m_lastX, dy = y - m_lastY;
        const float distance = std::sqrt(dx * dx + dy * dy);
        switch (m_pathMode) {
          case kHoverPath:
            // The resting point is not moved here; the next frame, now without a path, sees the
            // same distance and restarts the delay from the new position.
            if (distance > kStillDistance) {
              HidePath();
              m_pathMode = kNoPath;
            }
            break;
          case kPressPath:
            break;
          case kNoPath: {
            const float now = Now();
            if (!valid) {
              // An invalid point keeps pushing the delay forward, so the full wait starts over
              // once the mouse is back on valid ground.
              m_holdUntil = now + kPathDelay;
            } else if (distance < kStillDistance && now > m_holdUntil) {
              ShowPath(m_lastX, m_lastY);
              m_pathMode = kHoverPath;
            } else if (distance >= kStillDistance) {
              m_holdUntil = now + kPathDelay;
              m_lastX = x;
              m_lastY = y;
            }
            break;
          }
          default:
            kv::kvLog::Error(u"Placement::doAction - unknown show path mode");
            break;
        }
      }
      // Once pressed, the order cursor stays even over an invalid point.
      if (!valid && !pressed) {
        owner()->SetCursorId(kNoOrderCursor);
      } else {
        const logic::UnitPrototype* unit = PrimaryUnit(Prototype());
        const int32_t reach = unit != nullptr ? IsInEnemyReach({unit}) : 0;
        if (unit != nullptr && (unit->unit_class & kOtherCursorPair) != 0) {
          owner()->SetCursorId(reach == 0 ? 10 : 15);
        } else {
          // Four cursors result: 6 out of enemy reach and 13 within it, each one higher with
          // Control held, so 7 and 14. The other pair ignores Control.
          owner()->SetCursorId((reach == 0 ? 6 : 13) + (ControlHeld() ? 1 : 0));
        }
      }
      return MoveBase::doAction(event, argument1, argument2);
    }
    default:
      return MoveBase::doAction(event, argument1, argument2);
  }
}

// ---- the support tools ----

SupportTool::~SupportTool() = default;

void SupportTool::CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) {
  AddHelp(record, entries, level, HelpKey());
}

// Needs a grid cell, a cursor that is on the terrain, and a point in the playable zone. Unlike
// Placement's test, movement class and blocked cells play no part.
bool SupportTool::CanTarget() const {
  const CursorTargetInfo& cursor = owner()->GetCursorTarget();
  return cursor.m_gridCell >= 0 && cursor.m_cursorX != UICombatantHuman::kNowhere &&
         owner()->IsInPlayableZone(cursor.m_cursorX, cursor.m_cursorY);
}

int32_t SupportTool::doAction(int32_t event, int32_t argument1, int32_t argument2) {
  switch (event) {
    case kActivate:
      Start(owner(), argument1, argument2);
      // The marker's kind and size depend on the tool and prototype, so an old one is dropped and
      // the next valid cursor frame makes a new one.
      m_marker.reset();
      return kConsumed;
    // The press is only swallowed; the order goes out on release, at the point the cursor has by
    // then.
    case kPress:
      return kConsumed;
    case kCancel:
      MarkButton(false, owner(), m_prototype, m_free);
      m_marker.reset();
      return kDone;
    case kRelease:
      // A release over an invalid point buys nothing and leaves the panel unlocked, but still ends
      // the tool and unmarks the button.
      if (CanTarget()) {
        const auto [x, z] = CursorPoint(owner());
        SendPurchase(x, z);
        LockPanel(owner());
        PlayReinforcementSound(Prototype(), kVoiceAttack);
      }
      m_marker.reset();
      MarkButton(false, owner(), m_prototype, m_free);
      return kDone;
    case kCursorFrame: {
      dsp::InterfaceGraphic* back = dsp::InterfaceGraphic::Instance();
      if (!CanTarget()) {
        // Dropped rather than hidden; it is created again when the cursor returns to a valid
        // point.
        m_marker.reset();
        owner()->SetCursorId(kNoOrderCursor);
        return kDone;
      }
      owner()->SetCursorId(Cursor());
      if (m_marker == nullptr && back != nullptr) {
        const logic::CompanyPrototype* company = Prototype();
        // The marker spans twice the prototype's area value: 30 gives 60 by 60. Without a
        // prototype the size is 0.
        const float size = company != nullptr ? company->m_info.area * 2.0f : 0.0f;
        m_marker.reset(back->CreateCursorController(MarkerKind(), size, size));
      }
      if (m_marker != nullptr) {
        const auto [x, z] = CursorPoint(owner());
        // The cursor supplies only the two map coordinates, so the height is looked up each frame
        // to keep the marker on the ground, with 0 when there is no graphic interface.
        const crvVec3 ground{x, back != nullptr ? back->GetHeight(x, z) : 0.0f, z};
        m_marker->SetPosition(&ground);
      }
      return kDone;
    }
    default:
      return kNotHandled;
  }
}

void Airstrike::SendPurchase(float x, float z) {
  const logic::CompanyPrototype* company = Prototype();
  if (company == nullptr) return;
  auto command = std::make_unique<logic::cmd::control::BuyAirstrike>();
  // The target goes out as a map point without height, and the purchase names the prototype by its
  // name rather than its index.
  command->m_point = {x, z};
  command->m_combatantID = owner()->GetCombatantId();
  command->m_companyID = -1;
  command->m_sPrototypeName = company->name;
  command->m_bFree = m_free;
  command->m_bRandomTrajectory = true;
  owner()->SendControl(std::move(command));
}

// Differs from the air strike in the command type and in carrying neither a company id nor the
// trajectory flag.
void ArtillerySupport::SendPurchase(float x, float z) {
  const logic::CompanyPrototype* company = Prototype();
  if (company == nullptr) return;
  auto command = std::make_unique<logic::cmd::control::BuyArtillerySupport>();
  command->m_point = {x, z};
  command->m_combatantID = owner()->GetCombatantId();
  command->m_sPrototypeName = company->name;
  command->m_bFree = m_free;
  owner()->SendControl(std::move(command));
}

}  // namespace action
