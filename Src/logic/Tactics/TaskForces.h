#pragma once
// Every task-force kind of the tactics layer that the order rules create: the movement kinds
// (Movement, Default, Rotate and the attack kinds built on Movement), the activity kinds
// (CancelActivity, Idle, NeutralBehaviour), attack on ground, anti-aircraft fire, air strike and
// the paratroop kinds. For code that names many kinds at once (the order rules, the class
// registrations); code that needs one kind includes its own header.
#include "logic/Tactics/ActivityTaskForces.h"
#include "logic/Tactics/AirstrikeTaskForce.h"
#include "logic/Tactics/AntiaircraftTaskForce.h"
#include "logic/Tactics/AttackGroundTaskForces.h"
#include "logic/Tactics/AttackTaskForces.h"
#include "logic/Tactics/EnemyOwner.h"
#include "logic/Tactics/MovementTaskForces.h"
#include "logic/Tactics/ParashuteTaskForces.h"
