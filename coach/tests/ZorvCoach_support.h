#pragma once

#include <string>
#include <vector>

#include "coach/ZorvClassPointers.h"

// Every object of the coach registered as the program registers them, without
// a connection. The parameter store holds the recorded server's values when
// load_recorded_parameters() was called.
class CoachObjects {
 public:
  CoachObjects();
  ~CoachObjects();
  CoachObjects(const CoachObjects&) = delete;
  CoachObjects& operator=(const CoachObjects&) = delete;

  CZorvClassPointers* p() const { return m_pClassPointers; }
  // Parses the recorded server_param, player_param and the 18 player_type messages.
  void load_recorded_parameters();

 private:
  CZorvClassPointers* m_pClassPointers;
};

// The texts of a recorded tab-separated file (without the time column).
std::vector<std::string> read_recorded_messages(const std::string& file);
// The lines of a recorded text file.
std::vector<std::string> read_recorded_lines(const std::string& file);
// Writes text into a new temporary file and returns its path.
std::string write_temp_file(const std::string& name, const std::string& text);
