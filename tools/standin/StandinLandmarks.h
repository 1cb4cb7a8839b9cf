// The 55 landmarks of the field in the order a see reports them, with their true
// coordinates (global frame).
#pragma once

#include <array>

namespace standin {

// A fixed table, known at compile time, that pairs each landmark's sent name with its place, so
// that code can walk it by index and keep the order of its rows. The origin is the centre spot, x
// grows to the right and y downwards: "(f c t)" at the top has y -34. The outer flags stand 5 m
// beyond the lines, at y 39 against 34 and x 57.5 against 52.5. Goal posts such as "(f g r t)" are
// plain flags; just "(g r)" and "(g l)" are marked as goals.
struct SLandmark {
  const char* name;  // as sent, e.g. "(f c t)"
  double x;
  double y;
  bool goal;  // a goal: (G) when close but out of view, (F) otherwise
};

// The size is part of the type: a 56th row doesn't compile, while a row left out would leave a
// last entry with a null name.
inline constexpr std::array<SLandmark, 55> kLandmarks = {{
    {"(f c)", 0, 0, false},
    {"(f c t)", 0, -34, false},
    {"(f c b)", 0, 34, false},
    {"(f r t)", 52.5, -34, false},
    {"(f r b)", 52.5, 34, false},
    {"(f l t)", -52.5, -34, false},
    {"(f l b)", -52.5, 34, false},
    {"(f g r b)", 52.5, 7.01, false},
    {"(g r)", 52.5, 0, true},
    {"(f g r t)", 52.5, -7.01, false},
    {"(f g l b)", -52.5, 7.01, false},
    {"(g l)", -52.5, 0, true},
    {"(f g l t)", -52.5, -7.01, false},
    {"(f p r b)", 36, 20.16, false},
    {"(f p r c)", 36, 0, false},
    {"(f p r t)", 36, -20.16, false},
    {"(f p l b)", -36, 20.16, false},
    {"(f p l c)", -36, 0, false},
    {"(f p l t)", -36, -20.16, false},
    {"(f t 0)", 0, -39, false},
    {"(f t r 10)", 10, -39, false},
    {"(f t r 20)", 20, -39, false},
    {"(f t r 30)", 30, -39, false},
    {"(f t r 40)", 40, -39, false},
    {"(f t r 50)", 50, -39, false},
    {"(f t l 10)", -10, -39, false},
    {"(f t l 20)", -20, -39, false},
    {"(f t l 30)", -30, -39, false},
    {"(f t l 40)", -40, -39, false},
    {"(f t l 50)", -50, -39, false},
    {"(f b 0)", 0, 39, false},
    {"(f b r 10)", 10, 39, false},
    {"(f b r 20)", 20, 39, false},
    {"(f b r 30)", 30, 39, false},
    {"(f b r 40)", 40, 39, false},
    {"(f b r 50)", 50, 39, false},
    {"(f b l 10)", -10, 39, false},
    {"(f b l 20)", -20, 39, false},
    {"(f b l 30)", -30, 39, false},
    {"(f b l 40)", -40, 39, false},
    {"(f b l 50)", -50, 39, false},
    {"(f r 0)", 57.5, 0, false},
    {"(f r t 10)", 57.5, -10, false},
    {"(f r t 20)", 57.5, -20, false},
    {"(f r t 30)", 57.5, -30, false},
    {"(f r b 10)", 57.5, 10, false},
    {"(f r b 20)", 57.5, 20, false},
    {"(f r b 30)", 57.5, 30, false},
    {"(f l 0)", -57.5, 0, false},
    {"(f l t 10)", -57.5, -10, false},
    {"(f l t 20)", -57.5, -20, false},
    {"(f l t 30)", -57.5, -30, false},
    {"(f l b 10)", -57.5, 10, false},
    {"(f l b 20)", -57.5, 20, false},
    {"(f l b 30)", -57.5, 30, false},
}};
static_assert(kLandmarks.size() == 55);

}  // namespace standin
