#include "world_model/tests/ZorvWorldModelRig_support.h"

WorldModelRig::WorldModelRig() {
  params = std::make_unique<CZorvParameters>(&registry);
  registry.SetParametersPointer(params.get());
  utility = std::make_unique<CZorvUtility>(&registry);
  registry.SetUtilityPointer(utility.get());
  info = std::make_unique<CZorvInfo>(&registry);
  registry.SetInfoPointer(info.get());
  time = std::make_unique<CZorvTime>(&registry);
  registry.SetTimePointer(time.get());
  cycles = std::make_unique<CZorvCyclesInfo>(&registry);
  registry.SetCyclesInfoPointer(cycles.get());
  basic_commands = std::make_unique<CZorvBasicCommands>(&registry);
  registry.SetBasicCommandsPointer(basic_commands.get());
  commands = std::make_unique<CZorvCommandsList>(&registry);
  registry.SetCommandsListPointer(commands.get());
  score = std::make_unique<CZorvScoreInfo>(&registry);
  registry.SetScoreInfoPointer(score.get());
  scan = std::make_unique<CZorvScanInfo>(&registry);
  registry.SetScanInfoPointer(scan.get());
  strategy = std::make_unique<CZorvStrategy>(&registry);
  registry.SetStrategyPointer(strategy.get());
  positions = std::make_unique<CZorvPositions>(&registry);
  registry.SetPositionsPointer(positions.get());
  world = std::make_unique<CZorvWorldModel>(&registry);
  registry.SetWorldModelPointer(world.get());
  cache = std::make_unique<CZorvCache>(&registry);
  registry.SetCachePointer(cache.get());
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
