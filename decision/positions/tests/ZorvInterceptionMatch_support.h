// Test helper: the recorded match's states written into an interception rig's world model.
#pragma once

// The states of the recorded match (the server's own record of every step)
// written into an InterceptionRig's world model, for the benchmarks that time
// the interception searches cycle by cycle.

#include <vector>

#include "decision/positions/tests/ZorvInterceptionRig_support.h"
#include "tests/ZorvRecorded_support.h"

// The world model's time of every loaded state.
constexpr int MATCH_STATE_NOW = 100;

// This thread's CPU time in microseconds: a preempted cycle on a shared machine
// does not count as a slow one.
double thread_micros();

// The last step of every recorded time that has one.
std::vector<TruthStep> match_states();

// One recorded step as this cycle's world model: ball and every player seen now,
// with velocity and body; the stamina, body and type of our number self known;
// the orders by distance to the ball.
void load_match_state(InterceptionRig* rig, const TruthStep& step, int self);
