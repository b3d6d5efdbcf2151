#pragma once
// What the destruction steps share (DestructionSteps.cpp, VibrationSteps.cpp), and their rules
// that depend on nothing but their inputs.
// Rules: main thread, inside the dispatcher's pass.
#include <cstdint>
#include <string>

#include "engine/Math/crvMatrix.h"

namespace dsp {

class BaseController;
class CmdDispatcher;
class UnitEntity;

namespace cmd {
class DestroyBase;
class DestroyByDamage;
class pvt_InfantryDeathHelper;
}  // namespace cmd

namespace steps {

// Gives the controller back to the back end, which removes its item; without one it is deleted.
void ReleaseController(const CmdDispatcher& dispatcher, BaseController* controller, bool keepGeometry);
// A pushed body (fx, fy) enters the physics simulation when there is room, a back end and a
// physics description for the model.
void ThrowBody(const CmdDispatcher& dispatcher, cmd::pvt_InfantryDeathHelper& body, const std::u16string& model,
               float fx, float fy);

// The display clock in whole milliseconds (the engine's game time, which starts at 0 and only
// grows; the commands keep their phase times in this unsigned form).
uint32_t NowMs();
// Milliseconds from `since` to `now` on that clock, negative when `since` lies ahead.
int32_t MsSince(uint32_t now, uint32_t since);
// The model's damage at the point when the item is an actor's; nothing otherwise.
void SetDamage(BaseController& controller, const crvVec3& point, float radius, float power, float level);
// The hit's point on the ground: (x, ground height, y) of the epicentre, the height from the
// back end (0 without one).
crvVec3 HitPoint(const CmdDispatcher& dispatcher, const cmd::DestroyBase& command);
// The damage power of the hit: between the display settings' begin and end by destructiveness.
float DamagePower(const cmd::DestroyBase& command);
// The first damage level of a wreck: 85 for a plain wreck, 50 (full health) to 100 (none left)
// for one that becomes a map entity.
float WreckDamageLevel(const cmd::DestroyBase& command);
// The wreck becomes the map entity of the command's id with the unit's item and sound source, and
// the unit's entity goes. When the id is taken the record is dropped and the wreck goes with its
// unit at once.
void MakeMapEntityWreck(CmdDispatcher& dispatcher, cmd::DestroyByDamage& command, UnitEntity& entity);

// The body's physics description: the model path less its last 10 characters, plus ".phs";
// empty (no physics) for a path of 10 characters or fewer.
std::u16string BodyPhysicsPath(const std::u16string& model);
// Whether a dying soldier's push is kept: its length is at least 1 and the battle-grid cell under
// him (its flag word, -1 when there is no battle map) lacks flag 0x400000.
bool KeepsInfantryPush(const float push[2], int32_t cellFlags);

}  // namespace steps
}  // namespace dsp
