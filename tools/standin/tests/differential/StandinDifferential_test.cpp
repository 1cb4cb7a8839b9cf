// The stand-in's rules beside the real server's: each scene is set by the server's
// offline coach on the real server and by direct placing on an in-process stand-in,
// then the two are held to the same property (a goal straight from an indirect free
// kick, the tackle's noise, two kicks in one cycle) or what each did is printed (a
// foul tackle, which the stand-in does not judge).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/realserver/RealServerPorts.h"
#include "tools/standin/tests/StandinTest_support.h"
#include "tools/standin/tests/StandinUdpClient_support.h"

namespace standin::test {
namespace {

constexpr const char* kTeams[2] = {"DiffL", "DiffR"};
constexpr int kUnums = 3;  // players a side in every scene

struct SBallNow {
  long time = -1;  // the cycle the ball is of
  double x = 0, y = 0, vx = 0, vy = 0;
};

// A scene's pitch: players of both sides placed by the scene, the ball, the play mode,
// the players' commands and one cycle at a time.
class CPitch {
 public:
  virtual ~CPitch() = default;
  virtual const char* name() const = 0;
  // Side 0 the left, unum 1 to kUnums; global place and body direction.
  virtual void Place(int side, int unum, double x, double y, double body) = 0;
  virtual void Ball(double x, double y) = 0;
  virtual void Mode(const std::string& mode) = 0;
  virtual void Command(int side, int unum, const std::string& text) = 0;
  // Runs one cycle: the ball after it, and the referee's texts of the cycle.
  virtual bool Cycle(SBallNow* ball, std::vector<std::string>* texts) = 0;

  // Everyone far from the ball but where a scene puts them.
  void Clear() {
    for (int side = 0; side < 2; ++side) {
      for (int u = 1; u <= kUnums; ++u) {
        Place(side, u, side == 0 ? -10.0 * u : 10.0 * u, -30, 0);
      }
    }
  }
  // The left and the right player 1 facing each other about the ball, after a cycle.
  void Duel(double y, double left_x, double right_x) {
    Place(0, 1, left_x, y, 0);
    Place(1, 1, right_x, y, 180);
    Ball(0, y);
    SBallNow ball;
    std::vector<std::string> texts;
    Cycle(&ball, &texts);
  }
  // Cycles until a referee text other than play_on (at most max); the texts heard.
  std::vector<std::string> RunUntilStop(int max, SBallNow* ball) {
    std::vector<std::string> all;
    for (int i = 0; i < max; ++i) {
      std::vector<std::string> texts;
      if (!Cycle(ball, &texts)) {
        break;
      }
      bool stop = false;
      for (const std::string& t : texts) {
        all.push_back(t);
        stop = stop || t != "play_on";
      }
      if (stop) {
        Cycle(ball, &texts);  // the ball where the referee put it
        break;
      }
    }
    return all;
  }
};

// The stand-in, in-process, with its noise seeded.
class CStandinPitch : public CPitch {
 public:
  CStandinPitch() : s_(NoisyOptions()) {
    for (int side = 0; side < 2; ++side) {
      for (int u = 1; u <= kUnums; ++u) {
        s_.InitPlayer(std::string("(init ") + kTeams[side] + " (version 12))");
      }
    }
    s_.Run(100);
    s_.game().ChangePlayMode(EPlayMode::PlayOn);
    Clear();
  }
  static SGameOptions NoisyOptions() {
    SGameOptions o = CSession::Options();
    o.noise = true;
    o.noise_seed = 20261216;
    return o;
  }
  const char* name() const override { return "stand-in"; }
  static int Slot(int side, int unum) { return side * kPlayersPerSide + unum - 1; }
  void Place(int side, int unum, double x, double y, double body) override {
    SFieldPlayer& p = s_.game().field().player(Slot(side, unum));
    p.pos = {x, y};
    p.vel = {};
    p.body = body;
  }
  void Ball(double x, double y) override { s_.game().field().PlaceBall(x, y); }
  void Mode(const std::string& mode) override {
    for (int m = 0; m < static_cast<int>(EPlayMode::Count); ++m) {
      if (PlayModeName(static_cast<EPlayMode>(m)) == mode) {
        s_.game().ChangePlayMode(static_cast<EPlayMode>(m));
      }
    }
  }
  void Command(int side, int unum, const std::string& text) override { s_.Send(Slot(side, unum), text); }
  bool Cycle(SBallNow* ball, std::vector<std::string>* texts) override {
    s_.Run(100);
    for (int id = 0; id < kClientSlots; ++id) {
      for (const std::string& t : s_.Take(id)) {
        // "(hear T referee TEXT)" as the first player hears it.
        std::size_t at = t.find(" referee ");
        if (id == 0 && StartsWith(t, "(hear ") && at != std::string::npos) {
          texts->push_back(t.substr(at + 9, t.size() - at - 10));
        }
      }
    }
    const SBall& b = s_.game().field().ball();
    *ball = {s_.game().time(), b.pos.x, b.pos.y, b.vel.x, b.vel.y};
    return true;
  }

 private:
  CSession s_;
};

// The real server with its offline coach and the referee on, in a scratch folder,
// stopped by its process id whatever happens. It runs in its synchronous mode: a cycle
// is stepped once every client has said "(done)", so that a scene's commands land in
// the cycle the scene means however slow the machine is.
class CRealPitch : public CPitch {
 public:
  ~CRealPitch() override { Stop(); }
  const char* name() const override { return "real server"; }

  bool Start(const std::vector<std::string>& extra) {
    base_ = realserver::FreePortBase();
    if (base_ == 0) {
      return false;
    }
    const std::string dir = std::string(ZORV_BINARY_DIR) + "/differential_work";
    mkdir(dir.c_str(), 0755);
    std::vector<std::string> args = {REALSERVER_BUNDLE,
                                     "server::port=" + std::to_string(base_),
                                     "server::coach_port=" + std::to_string(base_ + 1),
                                     "server::olcoach_port=" + std::to_string(base_ + 2),
                                     "server::coach=true",
                                     "server::coach_w_referee=true",
                                     "server::synch_mode=true",
                                     "server::game_logging=false",
                                     "server::text_logging=false"};
    args.insert(args.end(), extra.begin(), extra.end());
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) {
        _exit(127);
      }
      int out = open("server.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
      }
      std::vector<char*> argv;
      for (std::string& a : args) {
        argv.push_back(a.data());
      }
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    if (pid_ < 0) {
      return false;
    }
    // The offline coach's init, again until the server listens.
    std::string text;
    for (int i = 0; i < 25; ++i) {
      trainer_.SendTo(base_ + 1, std::string("(init (version 12))") + '\0');
      if (trainer_.Receive(&text, 200) && StartsWith(text, "(init ok")) {
        break;
      }
      text.clear();
    }
    if (!StartsWith(text, "(init ok")) {
      return false;
    }
    for (int side = 0; side < 2; ++side) {
      for (int u = 1; u <= kUnums; ++u) {
        auto c = std::make_unique<CUdpClient>();
        c->SendTo(base_, std::string("(init ") + kTeams[side] + " (version 12))" + '\0');
        if (!c->Receive(&text, 2000) || !StartsWith(text, "(init ")) {
          return false;
        }
        players_.push_back(std::move(c));
      }
    }
    Trainer("(eye on)");
    Trainer("(ear on)");
    Trainer("(start)");
    Clear();
    SBallNow b;
    std::vector<std::string> texts;
    for (int i = 0; i < 3; ++i) {
      Cycle(&b, &texts);
    }
    Mode("play_on");
    return Cycle(&b, &texts);
  }
  void Stop() {
    if (pid_ <= 0) {
      return;
    }
    kill(pid_, SIGTERM);
    for (int i = 0; i < 50; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  void Trainer(const std::string& text) { trainer_.Reply(text); }
  void Place(int side, int unum, double x, double y, double body) override {
    char t[160];
    std::snprintf(t, sizeof t, "(move (player %s %d) %.4f %.4f %.4f 0 0)", kTeams[side], unum, x, y, body);
    Trainer(t);
  }
  void Ball(double x, double y) override {
    char t[96];
    std::snprintf(t, sizeof t, "(move (ball) %.4f %.4f 0 0 0)", x, y);
    Trainer(t);
  }
  void Mode(const std::string& mode) override { Trainer("(change_mode " + mode + ")"); }
  void Command(int side, int unum, const std::string& text) override {
    CUdpClient& c = *players_[side * kUnums + unum - 1];
    std::string got;
    while (c.Receive(&got, 0)) {
    }  // keeps the server's reply port and an empty queue
    c.Reply(text);
  }
  // Every client says it is done; the see_global of the stepped cycle follows (the
  // server steps on its own only after a second without them).
  bool Cycle(SBallNow* ball, std::vector<std::string>* texts) override {
    std::string t;
    while (trainer_.Receive(&t, 0)) {
      Heard(t, texts);
    }
    for (std::unique_ptr<CUdpClient>& c : players_) {
      while (c->Receive(&t, 0)) {
      }
      c->Reply("(done)");
    }
    Trainer("(done)");
    while (trainer_.Receive(&t, 5000)) {
      if (StartsWith(t, "(see_global ")) {
        std::size_t at = t.find("((b) ");
        return std::sscanf(t.c_str(), "(see_global %ld", &ball->time) == 1 && at != std::string::npos &&
               std::sscanf(t.c_str() + at, "((b) %lf %lf %lf %lf", &ball->x, &ball->y, &ball->vx,
                           &ball->vy) == 4;
      }
      Heard(t, texts);
    }
    return false;
  }

 private:
  static void Heard(const std::string& t, std::vector<std::string>* texts) {
    if (!StartsWith(t, "(hear referee ")) {
      return;
    }
    std::size_t at = t.find(' ', 14);
    if (at != std::string::npos) {
      texts->push_back(t.substr(at + 1, t.size() - at - 2));
    }
  }

  int base_ = 0;
  pid_t pid_ = -1;
  CUdpClient trainer_;
  std::vector<std::unique_ptr<CUdpClient>> players_;
};

class StandinDifferential : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (access(REALSERVER_BUNDLE, X_OK) != 0) {
      return;
    }
    // The ball's own movement noise off, so that a push's noise shows alone; every
    // foul seen. A start that does not answer (on a loaded machine another test may
    // take one of the ports between their choice and the server's bind) is tried
    // again on other ports, three times at most.
    for (int attempt = 0; attempt < 3 && real_ == nullptr; ++attempt) {
      real_ = new CRealPitch;
      if (!real_->Start({"server::ball_rand=0", "server::foul_detect_probability=1"})) {
        delete real_;
        real_ = nullptr;
      }
    }
    started_ = real_ != nullptr;
  }
  static void TearDownTestSuite() {
    delete real_;
    real_ = nullptr;
  }
  void SetUp() override {
    if (access(REALSERVER_BUNDLE, X_OK) != 0) {
      GTEST_SKIP() << "no real server at " << REALSERVER_BUNDLE << ": the differential scenes are skipped";
    }
    ASSERT_TRUE(started_ && real_) << "the real server did not start with its offline coach";
  }
  // The scene on both pitches, the real server's first.
  template <typename Scene>
  void OnBoth(Scene scene) {
    CStandinPitch standin;
    for (CPitch* p : {static_cast<CPitch*>(real_), static_cast<CPitch*>(&standin)}) {
      SCOPED_TRACE(p->name());
      p->Mode("play_on");
      p->Clear();
      scene(*p);
    }
  }
  static CRealPitch* real_;
  static bool started_;
};
CRealPitch* StandinDifferential::real_ = nullptr;
bool StandinDifferential::started_ = true;

// A free kick 12.5 m from the right goal, shot straight in or passed to a teammate
// who shoots.
TEST_F(StandinDifferential, AGoalStraightFromAnIndirectFreeKickIsAGoalKickAtTheCornerOfItsSide) {
  struct Case {
    const char* label;
    const char* mode;
    const char* kick;  // the taker's, from (39.5, 0) facing +x
    bool pass;
    const char* text;
    double ball_y;  // where a goal kick puts the ball (x 47)
  };
  const Case cases[] = {
      {"indirect, above the centre", "indirect_free_kick_l", "(kick 100 8)", false, "goal_kick_r", 9.16},
      {"indirect, below the centre", "indirect_free_kick_l", "(kick 100 -8)", false, "goal_kick_r", -9.16},
      {"indirect, a teammate's shot", "indirect_free_kick_l", "(kick 10 90)", true, "goal_l_1", 0},
  };
  OnBoth([&](CPitch& p) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.label);
      p.Mode("play_on");
      p.Place(0, 1, 39.5, 0, 0);
      p.Place(0, 2, 40, 1.5, 0);
      p.Ball(40, 0);
      p.Mode(c.mode);
      SBallNow ball;
      std::vector<std::string> texts;
      p.Cycle(&ball, &texts);
      p.Cycle(&ball, &texts);
      p.Command(0, 1, c.kick);
      std::vector<std::string> heard;
      std::string trace;  // the ball cycle by cycle, for a failure's message
      bool passed = false;
      for (int i = 0; i < 40; ++i) {
        texts.clear();
        if (!p.Cycle(&ball, &texts)) {
          break;
        }
        char line[160];
        std::snprintf(line, sizeof line, "\n  %ld: ball (%.3f, %.3f) moving (%.3f, %.3f)", ball.time, ball.x,
                      ball.y, ball.vx, ball.vy);
        trace += line;
        for (const std::string& t : texts) {
          trace += " " + t;
        }
        heard.insert(heard.end(), texts.begin(), texts.end());
        if (!heard.empty() && heard.back() != "play_on") {
          p.Cycle(&ball, &texts);
          break;
        }
        // The real server gives the teammate a heterogeneous type of its own start
        // (unum 2 gets type 1, whose kickable margin may be as small as 0.6): he kicks
        // once the ball is well inside the smallest reach of any type, 0.985 m.
        if (c.pass && !passed && std::hypot(ball.x - 40, ball.y - 1.5) < 0.8) {
          p.Command(0, 2, "(kick 100 0)");
          passed = true;
          trace += " (the teammate kicks)";
        }
      }
      ASSERT_FALSE(heard.empty()) << trace;
      EXPECT_EQ(heard.back(), c.text) << trace;
      if (std::string(c.text) == "goal_kick_r") {
        EXPECT_NEAR(ball.x, 47, 1e-3);
        EXPECT_NEAR(ball.y, c.ball_y, 1e-3);
      }
      if (StartsWith(c.text, "goal_l")) {
        // The kick-off after the goal: let the after-goal time pass.
        p.Mode("play_on");
      }
    }
  });
}

// Tackles straight ahead at a ball a metre in front: the push is 2.7 along the body
// (2.538 after the step's decay) plus noise; the noise across the push is not zero and
// within the bound of twice the kick's noise for the largest kick_rand of the types
// (0.2), plus the stand-in's ball noise (the real server's is off here).
TEST_F(StandinDifferential, ATacklesPushHasNoiseWithinTwiceTheKicksBound) {
  constexpr int kTrials = 24;
  OnBoth([&](CPitch& p) {
    std::vector<double> across;
    for (int trial = 0; trial < kTrials; ++trial) {
      const int unum = trial % kUnums + 1;  // each one's tackle freeze has run out
      p.Mode("play_on");
      for (int u = 1; u <= kUnums; ++u) {
        p.Place(0, u, u == unum ? 9 : -10.0 * u, u == unum ? 0 : -30, 0);
      }
      p.Ball(10, 0);
      SBallNow ball;
      std::vector<std::string> texts;
      p.Cycle(&ball, &texts);
      p.Command(0, unum, "(tackle 0)");
      p.Cycle(&ball, &texts);
      if (std::hypot(ball.vx, ball.vy) > 1.0) {
        across.push_back(ball.vy);
      }
      p.Cycle(&ball, &texts);
      p.Cycle(&ball, &texts);
    }
    ASSERT_GE(across.size(), kTrials / 2u) << "too few tackles took the ball";
    double mean = 0, sd = 0, widest = 0;
    for (double a : across) {
      mean += a / static_cast<double>(across.size());
    }
    for (double a : across) {
      sd += (a - mean) * (a - mean) / static_cast<double>(across.size());
      widest = std::max(widest, std::fabs(a));
    }
    sd = std::sqrt(sd);
    const double dist_ball = 1.0 - 0.385;
    const double bound = 0.94 * (2 * 0.2 * ((0.5 + 0.25 * dist_ball / 0.7) + 0.5) + 0.05 * 2.7);
    std::printf(
        "%s: %zu tackles took the ball; the push's spread across it: sd %.4f, widest %.4f (bound %.4f)\n",
        p.name(), across.size(), sd, widest, bound);
    EXPECT_GT(sd, 0.01);
    EXPECT_LE(widest, bound);
  });
}

// Two kicks of both sides in one cycle: the pushes add up (and the sum is held to
// ball_accel_max, 2.7), and either player counts as the last toucher, at random,
// whichever command came first.
TEST_F(StandinDifferential, TwoKicksInOneCycleAddUpAndEitherIsTheLastToucher) {
  OnBoth([&](CPitch& p) {
    // (kick 100 90) of the left player and (kick 100 180) of the right, facing it:
    // 2.396 toward +y and +x, 3.39 together, cut to 2.7.
    p.Duel(20, -0.7, 0.7);
    SBallNow ball;
    std::vector<std::string> texts;
    p.Command(0, 1, "(kick 100 90)");
    p.Command(1, 1, "(kick 100 180)");
    p.Cycle(&ball, &texts);
    EXPECT_NEAR(ball.x, 2.7 / std::sqrt(2.0), 0.15);
    EXPECT_NEAR(ball.y, 20 + 2.7 / std::sqrt(2.0), 0.15);

    // Both kick the ball over the touch line: kick_in_l means the right player touched last.
    int kick_in[2] = {0, 0};
    for (int trial = 0; trial < 16; ++trial) {
      p.Mode("play_on");
      p.Duel(32, -0.7, 0.7);
      texts.clear();
      const bool left_first = trial % 2 == 0;
      p.Command(left_first ? 0 : 1, 1, left_first ? "(kick 100 90)" : "(kick 100 -90)");
      p.Command(left_first ? 1 : 0, 1, left_first ? "(kick 100 -90)" : "(kick 100 90)");
      p.Cycle(&ball, &texts);
      for (const std::string& t : texts) {
        if (t == "kick_in_l") {
          ++kick_in[0];
        }
        if (t == "kick_in_r") {
          ++kick_in[1];
        }
      }
    }
    std::printf("%s: kick_in_l %d, kick_in_r %d of 16\n", p.name(), kick_in[0], kick_in[1]);
    EXPECT_EQ(kick_in[0] + kick_in[1], 16);
    EXPECT_GE(kick_in[0], 1);
    EXPECT_GE(kick_in[1], 1);
  });
}

// A version-12 player's foul tackle, "(tackle 0 on)", at an opponent who has the ball
// in reach. The stand-in does not judge fouls: what each did is printed.
TEST_F(StandinDifferential, AFoulTackleAtTheBallsHolderIsAFoulChargeThenTheOthersFreeKick) {
  OnBoth([&](CPitch& p) {
    p.Duel(0, -0.7, 0.5);
    p.Command(0, 1, "(tackle 0 on)");
    SBallNow ball;
    std::vector<std::string> heard = p.RunUntilStop(3, &ball);
    std::vector<std::string> more = p.RunUntilStop(40, &ball);
    heard.insert(heard.end(), more.begin(), more.end());
    std::string line;
    for (const std::string& t : heard) {
      line += " " + t;
    }
    std::printf("%s: a foul tackle gave:%s; the ball at (%.2f, %.2f)\n", p.name(), line.c_str(), ball.x,
                ball.y);
    if (std::string(p.name()) == "real server") {
      ASSERT_GE(heard.size(), 2u);
      EXPECT_EQ(heard[0], "foul_charge_l");
      EXPECT_EQ(heard[1], "free_kick_r");
    }
  });
}

}  // namespace
}  // namespace standin::test
