// The interception estimates run again with parts of the model true: the model's own
// run is the decision's, the world model is left as it was, and the truth helps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/truth/TruthInterception.h"
#include "tools/truth/TruthMeasure.h"
#include "tools/truth/TruthRecording.h"
#include "tools/truth/TruthReplay.h"
#include "world_model/ZorvWorldModel.h"

namespace {

using truth::SCycleFacts;
using truth::SRecordedDatagram;
using truth::STruth;

const truth::SFigure* figure(const truth::SMatchFigures& m, const std::string& name) {
  for (const truth::SFigure& f : m.figures) {
    if (f.name == name) {
      return &f;
    }
  }
  return nullptr;
}

bool same_pair(const _Pair<_Pos>& a, const _Pair<_Pos>& b) {
  return a.time == b.time && a.value.x == b.value.x && a.value.y == b.value.y;
}

// The parts of the model the variants overwrite.
bool same_model(const _WorldModel& a, const _WorldModel& b) {
  bool same = same_pair(a.ball_pos, b.ball_pos) && same_pair(a.ball_vel, b.ball_vel);
  for (int k = 0; k < 11; ++k) {
    for (const auto* p : {&a.tmates[k], &a.opps[k]}) {
      const _PlayerModel& q = p == &a.tmates[k] ? b.tmates[k] : b.opps[k];
      same = same && same_pair(p->pos, q.pos) && same_pair(p->vel, q.vel) &&
             p->body_angle.time == q.body_angle.time && p->body_angle.value == q.body_angle.value &&
             p->type.time == q.type.time && p->type.value == q.type.value;
    }
  }
  return same;
}

}  // namespace

// Our centre back's recorded real match: in every decided play_on cycle the model's
// variant finds whom and when the decision found, the model is put back after the
// true variants, and with the whole truth the side first at the ball is wrong less
// often than with the model.
TEST(TruthInterception, TheModelsRunIsTheDecisionsAndTheTruthMendsIt) {
  const std::string dir = std::string(ZORV_RECORDED_DIR) + "/strong_opponent/";
  std::vector<SRecordedDatagram> d;
  STruth t;
  std::string error;
  if (!truth::ReadRecording(dir + "player3.tsv", &d, &error) ||
      !truth::ReadTruth(dir + "truth.tsv", &t, &error)) {
    GTEST_SKIP() << error;
  }
  truth::SRecordedProgram p;
  ASSERT_TRUE(truth::IdentifyProgram(d, &p));
  truth::CReplay replay(p, "Zorv", std::string(ZORV_SOURCE_DIR) + "/team/zorvstrategy.conf",
                        std::string(ZORV_SOURCE_DIR) + "/team/zorvscoremessage.conf");
  std::vector<SCycleFacts> cycles;
  int compared = 0, differing = 0, changed = 0;
  ASSERT_TRUE(replay.Run(
      d,
      [&](const truth::SReplayCycle& c, CZorvClassPointers* registry) {
        cycles.push_back(truth::ReadFacts(c, registry));
        SCycleFacts& f = cycles.back();
        const truth::STruthStep* s = t.at(c.time, c.sub);
        if (!f.cycle.decided || !f.play_on || s == nullptr || s->mode != "play_on") {
          return;
        }
        const _WorldModel before = *registry->GetWorldModelPointer()->get_world_model();
        f.interception = truth::EstimateInterceptionVariants(registry, *s, t.params, p.side);
        changed += same_model(before, *registry->GetWorldModelPointer()->get_world_model()) ? 0 : 1;
        const truth::SFirstEstimate& e = f.interception.estimate[truth::kVariantModel];
        ++compared;
        differing += e.tmate != f.first_tmate || e.tmate_cycles != f.tmate_cycles || e.opp != f.first_opp ||
                             e.opp_cycles != f.opp_cycles
                         ? 1
                         : 0;
      },
      &error))
      << error;
  ASSERT_GT(compared, 1000);
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(changed, 0);

  truth::SMeasureOptions o;
  o.own_side = p.side;
  o.unum = p.unum;
  const truth::SMatchFigures m = truth::Measure(cycles, t, o);
  const truth::SFigure* model = figure(m, "d. interception, model: side first at the ball wrong");
  const truth::SFigure* whole = figure(m, "d. interception, all true: side first at the ball wrong");
  const truth::SFigure* recorded = figure(m, "d. interception: side first at the ball wrong");
  ASSERT_NE(model, nullptr);
  ASSERT_NE(whole, nullptr);
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(model->outside, recorded->outside);
  EXPECT_GT(model->samples, 300);
  EXPECT_LT(whole->outside, model->outside);
  int causes = 0;
  for (const auto& [why, n] : m.interception_by_cause) {
    causes += why.starts_with("side: ") ? n : 0;
  }
  EXPECT_EQ(causes, model->outside);
}
