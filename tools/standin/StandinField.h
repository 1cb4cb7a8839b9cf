// The field of the stand-in: ball and players with the server's one-cycle model,
// without noise unless it is turned on (seeded). Global frame: x from -52.5 (left goal line) to 52.5, y from
// -34 (top) to 34, angles in degrees, 0 along +x, positive towards +y.
#pragma once

#include "tools/standin/StandinParams.h"
#include "tools/standin/StandinRandom.h"

namespace standin {

inline constexpr int kPlayersPerSide = 11;
inline constexpr int kPlayerSlots = 2 * kPlayersPerSide;

struct SVector {
  double x = 0;
  double y = 0;
};

struct SBall {
  SVector pos;
  SVector vel;
  SVector accel;
};

struct SFieldPlayer {
  bool on_field = false;  // connected and taking part
  int side = 0;           // 0 left, 1 right
  int unum = 0;
  bool goalie = false;
  int type = 0;
  SVector pos;
  SVector vel;
  SVector accel;
  double body = 0;  // degrees, global
  double neck = 0;  // degrees, relative to the body
  double stamina = param::stamina_max;
  double effort = 1;
  double recovery = 1;
  double capacity = param::stamina_capacity;
  double pending_turn = 0;  // degrees to add to the body at the step
  int tackle_expires = 0;   // cycles of the tackle freeze left
  int catch_ban = 0;
  bool collided_ball = false;
  bool collided_player = false;
};

// What a goalie's catch did.
enum class ECatch {
  OutOfReach,  // the ball was beyond the catch area: not counted
  Failed,      // in the area but the draw failed: the ball is punched back
  Caught,
};

class CStandinField {
 public:
  CStandinField();

  SBall& ball() { return ball_; }
  const SBall& ball() const { return ball_; }
  SFieldPlayer& player(int slot) { return players_[slot]; }
  const SFieldPlayer& player(int slot) const { return players_[slot]; }

  // Puts a player on the field at its start position off the pitch: (-3 unum, -37)
  // for the left team, (3 unum, -37) for the right.
  void Enter(int slot, int side, int unum, bool goalie);
  void Leave(int slot);
  void SetType(int slot, int type);
  // Stamina 8000, recovery 1, effort the type's effort_max.
  void RestoreStamina(int slot);

  // The commands; each returns whether it had an effect (a kick with the ball in reach).
  void Dash(int slot, double power, double dir);
  // Turns the body next step; the angle it turns without the noise.
  double Turn(int slot, double moment);
  void TurnNeck(int slot, double moment);
  bool Kick(int slot, double power, double dir);
  bool Tackle(int slot, double power_or_angle);
  ECatch Catch(int slot, double dir);
  void Move(int slot, double x, double y);  // global coordinates

  // Kickable distance of a player: player_size + ball_size + kickable_margin of its type.
  double KickableDistance(int slot) const;

  // One simulation step. move_objects false (before the kick-off and the other stopped
  // modes): only the turns are committed and velocities zeroed. frozen (time_over):
  // nothing moves.
  void Step(bool move_objects, bool frozen);
  // Overlapping ball and players are pushed apart (outside play_on only the player
  // moves), overlapping players about their midpoint; each collided object's velocity
  // is multiplied by -0.1 and the players' collision flags are set.
  void ResolveCollisions(bool play_on);
  // The stamina update that closes a step.
  void UpdateStamina();

  void PlaceBall(double x, double y);

  // The server's noise (movement, turn, kick, and the catch and tackle draws), seeded;
  // off by default.
  void SetNoise(bool on, unsigned long long seed) { random_.Seed(on, seed); }
  CStandinRandom& random() { return random_; }
  // The probability of a catch with the ball at x metres along the catch direction
  // (inside the catch area's width); 0 beyond the area.
  static double CatchProbability(double x);
  // The probability of a tackle with the ball at (x, y) in the body frame.
  static double TackleProbability(double x, double y);

 private:
  // A vector of length uniform in [0, max] in a uniform direction; zero without noise.
  SVector Noise(double max);

  SBall ball_;
  CStandinRandom random_;
  SFieldPlayer players_[kPlayerSlots];
};

}  // namespace standin
