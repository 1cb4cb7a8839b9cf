// Text helpers of the stand-in: numbers printed as the real server prints them, the
// quantisation rules of its sensors, and a bounded text builder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace standin {

// Datagrams are at most this long, terminating NUL included (the server's buffer).
inline constexpr std::size_t kMaxDatagram = 8192;

// Appends v as C++ streams print a double by default (printf "%g": six significant
// digits, no trailing zeros, "-0" for negative zero).
void AppendNumber(std::string& out, double v);
void AppendInt(std::string& out, long v);

// Q(v, s) = rint(v / s) * s, rint rounding half to even.
double Quantize(double v, double step);
// rint(v) as an integer value (half to even).
double RoundEven(double v);
// The distance a player sees: Q(exp(Q(ln(d + 1e-10), q)), 0.1).
double QuantizeDistance(double d, double q);

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kDeg = kPi / 180.0;  // one degree in radians

// Normalises degrees into (-180, 180].
double NormalizeDeg(double deg);

// Escapes a datagram for one line of a record file: backslash, tab, newline, carriage
// return and every other byte outside printable ASCII become \\, \t, \n, \r, \xHH.
std::string EscapeForRecord(std::string_view text);
// The inverse of EscapeForRecord; false for a malformed escape or a raw tab, newline or
// carriage return.
bool UnescapeRecord(std::string_view text, std::string& out);

}  // namespace standin
