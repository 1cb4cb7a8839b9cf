#pragma once

// The recordings of a real server as test fixtures: their datagrams, and the
// server's own record of the true state of the recorded match.

#include <map>
#include <string>
#include <vector>

// One datagram of a tab-separated recording: "MILLISECONDS<TAB>TEXT", the
// milliseconds counted from the client's init.
struct RecordedLine {
  int ms;
  std::string text;
};

// The datagrams of a tab-separated recording, in arrival order, with their times.
std::vector<RecordedLine> recorded_file(const std::string& file);

// The texts of a recording in arrival order: of a .tsv file the text after the
// tab of each line, of any other file each non-empty line.
std::vector<std::string> recorded_messages(const std::string& file);

// A player in match_truth.tsv: side 0 left (the recording player's own), 1 right.
struct TruthPlayer {
  int side;
  int unum;
  int type;
  double x, y, vx, vy;
  double body, neck;  // degrees, the server's frame; neck relative to the body
};

struct TruthStep {
  double ball_x, ball_y, ball_vx, ball_vy;
  std::vector<TruthPlayer> players;
};

// The server's record of the match of match_player.tsv: per time, one step per
// sense_body of that time (several while the clock stands still).
std::map<int, std::vector<TruthStep>> load_match_truth();

// A truth file of the recordings in the format of match_truth.tsv (a path
// relative to the recordings, such as "truth/match_setplays_truth.tsv"); when
// play_modes is given it receives the "# playmode TIME MODE" lines as time ->
// mode name. The file is read by the tools' truth-table reader; one it refuses gives
// no steps, and a line on stderr that names the refused line.
std::map<int, std::vector<TruthStep>> load_truth_file(const std::string& file,
                                                      std::map<int, std::string>* play_modes = nullptr);

// The p-quantile (0..1) of the values by the nearest rank below; 0 for none.
double percentile(std::vector<double> values, double p);
