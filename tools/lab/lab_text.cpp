/*
 * Converts between command-line text and values, and prints the commands' error lines. The parsers
 * report failure by returning false, and the two report functions return the exit code that the
 * caller can pass straight on.
 */
#include "lab_text.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "core/number_text.h"
#include "path/grid_search.h"
#include "terrain/terrain.h"

namespace astar::lab {
namespace {

template <typename T>
std::string Format(T value) {
    if (value == 0) return "0";  // also turns -0 into 0
    char buffer[64];
    // to_chars writes no terminating zero, so the string's end comes from `result.ptr`. The
    // shortest form of a double fits well within 64 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

bool ParseCell(std::string_view text, int& row, int& col) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    return ParseInt(text.substr(0, comma), row) && ParseInt(text.substr(comma + 1), col);
}

std::string CheckPngName(std::string_view option, std::string_view file) {
    const std::string_view suffix = ".png";
    // The strict > refuses a bare ".png", and the comparison is case-sensitive, so "A.PNG" is
    // refused too.
    if (file.size() > suffix.size() && file.substr(file.size() - suffix.size()) == suffix) return {};
    return Expects(option, "a file name ending in .png", file);
}

std::string FormatNumber(double value) { return Format(value); }
std::string FormatNumber(float value) { return Format(value); }

int ReportBadInput(const char* command, const std::string& message) {
    std::fprintf(stderr, "astar-lab %s: %s\n", command, message.c_str());
    return kExitBadInput;
}

int ReportUnwritable(const char* command, const std::string& message) {
    std::fprintf(stderr, "astar-lab %s: %s\n", command, message.c_str());
    return kExitFailed;
}

bool ParseHeuristic(std::string_view name, int& heuristicCalc) {
    std::string lower(name);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "euclidean") {
        heuristicCalc = kHeuristicEuclidean;
    } else if (lower == "octile" || lower == "cardinal/intercardinal" || lower == "cardinal-intercardinal") {
        heuristicCalc = 1;  // any value but kHeuristicEuclidean
    } else {
        return false;
    }
    return true;
}

bool ParseMapNumber(std::string_view option, std::string_view value, int& map, std::string& error) {
    const bool demoIndex = option == "--map-index";
    const int first = demoIndex ? 1 : 0;
    int number = -1;
    // The check follows Terrain::kMapCount, but the messages spell the ranges out, so change both
    // together. With --map-index, 14 becomes map 13.
    if (!ParseInt(value, number) || number < first || number >= first + Terrain::kMapCount) {
        error = Expects(option, demoIndex ? "the demo's map index from 1 to 14" : "a map number from 0 to 13", value);
        return false;
    }
    map = number - first;
    return true;
}

}  // namespace astar::lab
