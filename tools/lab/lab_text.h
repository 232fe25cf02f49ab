#pragma once
// Small text helpers shared by the lab's commands: the one number parser for
// every option and file field, shortest round-trip number formatting, and
// the one-line error report with exit code 2.

#include <string>
#include <string_view>

#include "core/number_text.h"

namespace astar::lab {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;

// The lab's number syntax, the same on the command line and in files, is
// the simulation's one syntax (core/number_text.h).
using astar::Expects;
using astar::ParseDouble;
using astar::ParseFloat;
using astar::ParseInt;
using astar::ParseLong;
// "R,C" with two integers.
bool ParseCell(std::string_view text, int& row, int& col);

// The lab writes its pictures as PNG: a picture option takes only a name
// ending in ".png" (as the demo's screenshots do), so that no file is given
// another format than its name says. The error text, or empty.
std::string CheckPngName(std::string_view option, std::string_view file);

// Shortest text that reads back as the same value ("0.125", "1e-05").
std::string FormatNumber(double value);
std::string FormatNumber(float value);

// Writes "astar-lab COMMAND: MESSAGE" and a line break to standard error and
// returns kExitBadInput.
int ReportBadInput(const char* command, const std::string& message);
// The same line for output that cannot be opened or written; returns
// kExitFailed.
int ReportUnwritable(const char* command, const std::string& message);

// The heuristic named on the command line: "euclidean", or "octile", which
// the demo's button calls "Cardinal/Intercardinal" (that name is taken too,
// as is "cardinal-intercardinal", in any case). False for another name.
bool ParseHeuristic(std::string_view name, int& heuristicCalc);
constexpr const char* kHeuristicNames = "euclidean, octile or cardinal/intercardinal";

// The demo's "Map Index" counts the maps from 1 to 14, the lab from 0 to 13:
// --map-index N is the lab's map N - 1. Both set `map`; false (with the
// message) for a value out of range.
bool ParseMapNumber(std::string_view option, std::string_view value, int& map, std::string& error);

}  // namespace astar::lab
