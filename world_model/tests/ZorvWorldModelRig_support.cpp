/*
 * Builds a rig whose world model is already initialised, and advances it by setting the server
 * time before stepping the cycle.
 */
#include "world_model/tests/ZorvWorldModelRig_support.h"

WorldModelRig::WorldModelRig() {
  world->init_world_model();
}

int WorldModelRig::sense_body_at(int t) {
  time->set_time(t);
  cycles->cycle();
  return cycles->get_current_cycle();
}

_SenseBodyInfo empty_sense_body(int t) {
  _SenseBodyInfo sb = {};
  sb.time = t;
  sb.view_quality = 1;
  sb.view_width = 1;
  return sb;
}
