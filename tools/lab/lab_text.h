#pragma once
// Small text helpers shared by the lab's planner commands: strict number
// parsing, shortest round-trip number formatting, and the one-line error
// report with exit code 2.

#include <string>
#include <string_view>

namespace astar::lab {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;

// Whole-token parses: no sign for the unsigned forms, no trailing text.
bool ParseInt(std::string_view text, int& value);
bool ParseFloat(std::string_view text, float& value);    // finite values only
bool ParseDouble(std::string_view text, double& value);  // finite values only
// "R,C" with two integers.
bool ParseCell(std::string_view text, int& row, int& col);

// Shortest text that reads back as the same value ("0.125", "1e-05").
std::string FormatNumber(double value);
std::string FormatNumber(float value);

// Writes "astar-lab COMMAND: MESSAGE" and a line break to standard error and
// returns kExitBadInput.
int ReportBadInput(const char* command, const std::string& message);

}  // namespace astar::lab
