#pragma once

// Records shared by every subsystem.

// A position or a velocity in metres (per cycle for velocities). Our goal is at
// x = -52.5, the opponents' at x = 52.5; "top" is negative y.
struct _Pos {
  double x;
  double y;
};

// An axis-aligned rectangle of the field, in metres.
struct _Region {
  double x_min;
  double x_max;
  double y_min;
  double y_max;
};
