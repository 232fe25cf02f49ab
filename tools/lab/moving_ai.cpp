/*
 * Loads a Moving AI map into a WallGrid, then reads a scenario file whose queries are checked
 * against that grid. Both readers take the whole file in as lines first and walk it with one
 * index, which At turns into the "path:line: " prefix of their errors. The map must be read first,
 * since the scenarios' sizes, bounds and blocked cells are tested on its grid. Reading stops at
 * the first error.
 */
#include "moving_ai.h"

#include <fstream>
#include <tuple>
#include <sstream>

#include "lab_text.h"

namespace astar::lab {
namespace {

// The file's lines without their line breaks (a trailing '\r' too).
bool ReadLines(const std::string& path, std::vector<std::string>& lines, std::string& error) {
    // Binary mode passes line ends through unchanged on every platform; the '\r' is removed below.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    std::string line;
    // getline also yields a last line without a line break, and a final line break adds no empty
    // line.
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

std::vector<std::string> SplitWords(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

// Keeps empty fields, unlike SplitWords: two tabs in a row give an empty field between them, so
// the later fields stay in their positions.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

// Indexes count from 0 and the lines in messages from 1, so index 0 gives "path:1: ".
std::string At(const std::string& path, size_t index) { return path + ":" + std::to_string(index + 1) + ": "; }

// Every other character becomes a wall.
bool IsPassable(char c) { return c == '.' || c == 'G' || c == 'S'; }

}  // namespace

bool ReadMovingAiMap(const std::string& path, WallGrid& grid, std::string& error) {
    std::vector<std::string> lines;
    if (!ReadLines(path, lines, error)) return false;
    // -1 marks a size not yet given; accepted values are above 0.
    int height = -1, width = -1;
    size_t index = 0;
    bool typeSeen = false, mapSeen = false;
    // The header lines may come in any order before "map". The step still runs after the "map"
    // line, so index is then at the first row.
    for (; index < lines.size() && !mapSeen; ++index) {
        const std::vector<std::string> words = SplitWords(lines[index]);
        if (words.size() == 1 && words[0] == "map") {
            mapSeen = true;
        } else if (words.size() == 2 && words[0] == "type") {
            if (words[1] != "octile") {
                error = At(path, index) + "map type '" + words[1] + "' is not octile";
                return false;
            }
            typeSeen = true;
        } else if (words.size() == 2 && (words[0] == "height" || words[0] == "width")) {
            int& value = words[0] == "height" ? height : width;
            if (!ParseInt(words[1], value) || value <= 0) {
                error = At(path, index) + "bad " + words[0] + " '" + words[1] + "'";
                return false;
            }
        } else {
            error = At(path, index) + "expected 'type octile', 'height H', 'width W' or 'map'";
            return false;
        }
    }
    if (!typeSeen || height < 0 || width < 0 || !mapSeen) {
        error = At(path, index ? index - 1 : 0) + "header needs 'type octile', 'height', 'width' and 'map'";
        return false;
    }
    // From here on the caller's grid is replaced, and an error in a later row leaves it partly
    // filled. Use it only when the result is true.
    grid = WallGrid(height, width);
    for (int row = 0; row < height; ++row, ++index) {
        if (index >= lines.size()) {
            error = At(path, index) + "map ends after " + std::to_string(row) + " of " + std::to_string(height) +
                    " rows";
            return false;
        }
        const std::string& text = lines[index];
        if (static_cast<int>(text.size()) != width) {
            error = At(path, index) + "row has " + std::to_string(text.size()) + " characters, expected " +
                    std::to_string(width);
            return false;
        }
        for (int col = 0; col < width; ++col) grid.SetWall(row, col, !IsPassable(text[static_cast<size_t>(col)]));
    }
    // Blank lines at the end are accepted; other text suggests that the height is wrong.
    for (; index < lines.size(); ++index) {
        if (!IsBlank(lines[index])) {
            error = At(path, index) + "text after the last map row";
            return false;
        }
    }
    return true;
}

// Appends to `scenarios` without clearing it, and queries read before a bad line stay in it after
// a failure.
bool ReadMovingAiScenarios(const std::string& path, const WallGrid& grid, std::vector<Scenario>& scenarios,
                           std::string& error) {
    std::vector<std::string> lines;
    if (!ReadLines(path, lines, error)) return false;
    size_t index = 0;
    while (index < lines.size() && IsBlank(lines[index])) ++index;
    // A file with only blank lines gives an empty list here, which fails the check below without
    // reading past the end.
    const std::vector<std::string> version = index < lines.size() ? SplitWords(lines[index]) : std::vector<std::string>{};
    double versionNumber = 0.0;
    // Compared as a number, so "1" and "1.0" both pass.
    if (version.size() != 2 || version[0] != "version" || !ParseDouble(version[1], versionNumber) ||
        versionNumber != 1.0) {
        error = At(path, index) + "expected 'version 1'";
        return false;
    }
    for (++index; index < lines.size(); ++index) {
        if (IsBlank(lines[index])) continue;
        std::vector<std::string> fields = SplitTabs(lines[index]);
        // Tabs are tried first because a map name may contain spaces: "my map.map" is one field by
        // tabs but two by words, which would make 10. Splitting into words serves lines separated
        // by spaces.
        if (fields.size() != 9) fields = SplitWords(lines[index]);
        if (fields.size() != 9) {
            error = At(path, index) + "expected 9 tab-separated fields";
            return false;
        }
        Scenario s;
        s.line = static_cast<int>(index + 1);
        s.bucket = fields[0];
        int bucket = 0, width = 0, height = 0;
        // The bucket is parsed only to reject a bad number; the text itself is kept. Field 1, the
        // map's name, isn't compared with anything.
        if (!ParseInt(fields[0], bucket) || !ParseInt(fields[2], width) || !ParseInt(fields[3], height) ||
            !ParseInt(fields[4], s.startX) || !ParseInt(fields[5], s.startY) || !ParseInt(fields[6], s.goalX) ||
            !ParseInt(fields[7], s.goalY) || !ParseDouble(fields[8], s.optimal) || s.optimal < 0.0) {
            error = At(path, index) + "bad number";
            return false;
        }
        // Once the sizes agree, the bounds test below against width and height also holds for the
        // grid.
        if (width != grid.GetColumns() || height != grid.GetRows()) {
            error = At(path, index) + "map size " + std::to_string(width) + " x " + std::to_string(height) +
                    " differs from the map's " + std::to_string(grid.GetColumns()) + " x " +
                    std::to_string(grid.GetRows());
            return false;
        }
        for (const auto& [x, y, what] : {std::tuple{s.startX, s.startY, "start"}, std::tuple{s.goalX, s.goalY, "goal"}}) {
            if (x < 0 || x >= width || y < 0 || y >= height) {
                error = At(path, index) + what + " outside the map";
                return false;
            }
            // Must follow the bounds test, so that only cells on the grid are looked up. The row,
            // y, comes first.
            if (grid.IsWall(y, x)) {
                error = At(path, index) + what + " on a blocked cell";
                return false;
            }
        }
        // Keeps the number as written, because WrittenTolerance counts its decimals, which the
        // parsed double has lost.
        s.optimalText = fields[8];
        scenarios.push_back(s);
    }
    return true;
}

}  // namespace astar::lab
