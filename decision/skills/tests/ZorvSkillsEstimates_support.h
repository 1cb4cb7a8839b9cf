// Test helper: what the decision prepares each cycle before the skills run.
#pragma once

// What the decision prepares each cycle before the skills and the position
// calculations run, for their tests and benchmarks on a SkillsRig.

#include "decision/skills/tests/ZorvSkillsRig_support.h"
#include "world_model/ZorvMessage.h"

// Every object (ball, teammates, opponents) of importance 1.
_ObjectsImportance unit_weights();

// The cache's interception estimates from the rig's model: the orders by
// distance to the ball, the ball's next position without a kick, the first
// opponent and teammate to the ball and the teammates who can keep it.
void prepare_keeping_estimates(SkillsRig& rig);
