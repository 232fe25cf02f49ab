/*
 * Reads and writes grid maps in the MovingAI text format and reads the scenario lists that go with
 * them. The Read functions load a file and hand its text to the matching Parse function, which
 * walks it with a LineCursor and stops at the first bad line with a "name:line: " message.
 * Scenarios are checked against a grid, so the map has to be parsed before them. Writing goes the
 * other way, from MovingAiMapLines through MovingAiMapText to the file. Lines and words are views
 * into the text, which must stay alive while they are used.
 */
#include "terrain/moving_ai_map.h"

#include <tuple>

#include "core/input_file.h"
#include "core/output_file.h"
#include "core/number_text.h"

namespace astar {
namespace {

// The lines of a text one at a time, numbered from 1, without their line
// breaks. Holds nothing but its place, so that a file of a million empty
// lines costs no more memory than its text.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : m_rest(text) {}

    // The next line; false after the last. A final line without a break
    // counts; the break at the very end of the text starts no line.
    bool Next(std::string_view& line) {
        if (m_rest.empty()) return false;
        const size_t end = m_rest.find('\n');
        line = m_rest.substr(0, end);
        // "a\n\nb" gives "a", an empty line and "b". After a last line without a break the rest
        // becomes empty, which ends the next call.
        m_rest = end == std::string_view::npos ? std::string_view() : m_rest.substr(end + 1);
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++m_number;
        return true;
    }
    // The number of the line Next gave last (0 before the first).
    int Number() const { return m_number; }

private:
    std::string_view m_rest;
    int m_number = 0;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

bool IsBlank(std::string_view line) {
    for (char c : line)
        if (!IsSpace(c)) return false;
    return true;
}

// Runs of spaces count as one separator, so no word is empty. SplitTabs differs: two tabs in a row
// give an empty field there, which keeps later fields in their places.
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && IsSpace(line[at])) ++at;
        const size_t start = at;
        while (at < line.size() && !IsSpace(line[at])) ++at;
        if (at > start) words.push_back(line.substr(start, at - start));
    }
    return words;
}

std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    // What follows the last tab is a field too, so a line without tabs gives one field.
    fields.push_back(line.substr(start));
    return fields;
}

std::string At(const std::string& name, int line) { return name + ":" + std::to_string(line) + ": "; }

bool IsPassable(char c) { return c == '.' || c == 'G' || c == 'S'; }
// '0' and '1' are neither dearer nor passable, so they are read as walls.
bool IsDearer(char c) { return c >= '2' && c <= '9'; }

// The header keys, each allowed once; `line` is where it was given (0: not yet).
struct HeaderKey {
    const char* name;
    int line = 0;
};

}  // namespace

bool ReadMovingAiMap(const std::string& path, WallGrid& grid, std::string& error, const MapLimits& limits) {
    std::string text;
    return ReadInputFile(path, text, error) && ParseMovingAiMap(text, path, grid, error, limits);
}

bool ReadMovingAiScenarios(const std::string& path, const WallGrid& grid, std::vector<Scenario>& scenarios,
                           std::string& error) {
    std::string text;
    return ReadInputFile(path, text, error) && ParseMovingAiScenarios(text, path, grid, scenarios, error);
}

bool ParseMovingAiMap(std::string_view text, const std::string& name, WallGrid& grid, std::string& error,
                      const MapLimits& limits) {
    LineCursor lines(text);
    std::string_view line;
    HeaderKey type{"type"}, height{"height"}, width{"width"};
    int rows = 0, columns = 0;
    bool mapSeen = false;
    // Stops right after the "map" line, leaving the cursor on the first row. The other keys may
    // come in any order before it.
    while (!mapSeen && lines.Next(line)) {
        const std::vector<std::string_view> words = SplitWords(line);
        HeaderKey* key = nullptr;
        if (words.size() == 1 && words[0] == "map") {
            mapSeen = true;
            continue;
        }
        if (words.size() == 2) {
            for (HeaderKey* k : {&type, &height, &width})
                if (words[0] == k->name) key = k;
        }
        // Blank lines and lines with extra words end up here as well, since neither form matches a
        // key.
        if (!key) {
            error = At(name, lines.Number()) + "expected 'type octile', 'height H', 'width W' or 'map'";
            return false;
        }
        // Line numbers start at 1, so 0 can stand for a key not seen yet.
        if (key->line != 0) {
            error = At(name, lines.Number()) + "'" + key->name + "' given twice (first on line " +
                    std::to_string(key->line) + ")";
            return false;
        }
        key->line = lines.Number();
        if (key == &type) {
            if (words[1] != "octile") {
                error = At(name, lines.Number()) + "map type '" + std::string(words[1]) + "' is not octile";
                return false;
            }
            continue;
        }
        int& value = key == &height ? rows : columns;
        if (!ParseInt(words[1], value) || value < 1 || value > limits.maxSide) {
            error = At(name, lines.Number()) +
                    Expects(key->name, "a whole number from 1 to " + std::to_string(limits.maxSide), words[1]);
            return false;
        }
    }
    if (!type.line || !height.line || !width.line || !mapSeen) {
        error = At(name, lines.Number() ? lines.Number() : 1) +
                "header needs 'type octile', 'height', 'width' and 'map'";
        return false;
    }
    // Both sides may be within maxSide and their product still too large, hence a limit of its
    // own.
    if (static_cast<long>(rows) * columns > limits.maxCells) {
        error = At(name, lines.Number()) + std::to_string(rows) + " rows of " + std::to_string(columns) +
                " cells are more than the " + std::to_string(limits.maxCells) + " cells a map may have";
        return false;
    }

    // Every row is checked before the grid is made, so that a header alone
    // allocates nothing.
    std::vector<std::string_view> rowText;
    for (int row = 0; row < rows; ++row) {
        if (!lines.Next(line)) {
            // Number() is the last line that exists, so the missing row would be the one after it.
            error = At(name, lines.Number() + 1) + "map ends after " + std::to_string(row) + " of " +
                    std::to_string(rows) + " rows";
            return false;
        }
        // The length must match exactly, because the fill loop below indexes every column without
        // checking. Trailing carriage returns are already gone.
        if (line.size() != static_cast<size_t>(columns)) {
            error = At(name, lines.Number()) + "row has " + std::to_string(line.size()) + " characters, expected " +
                    std::to_string(columns);
            return false;
        }
        rowText.push_back(line);
    }
    // Blank lines may follow the last row, but nothing else may.
    while (lines.Next(line)) {
        if (!IsBlank(line)) {
            error = At(name, lines.Number()) + "text after the last map row";
            return false;
        }
    }
    // The caller's grid is replaced only after every check has passed, so a failed parse leaves it
    // as it was.
    grid = WallGrid(rows, columns);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            const char c = rowText[static_cast<size_t>(row)][static_cast<size_t>(col)];
            // '5' gives a cost of 5. Other characters set only the wall flag: '.', 'G' and 'S'
            // clear it and the rest set it.
            if (IsDearer(c))
                grid.SetCost(row, col, c - '0');
            else
                grid.SetWall(row, col, !IsPassable(c));
        }
    }
    return true;
}

bool ParseMovingAiScenarios(std::string_view text, const std::string& name, const WallGrid& grid,
                            std::vector<Scenario>& scenarios, std::string& error) {
    LineCursor lines(text);
    std::string_view line;
    bool more = lines.Next(line);
    while (more && IsBlank(line)) more = lines.Next(line);
    const std::vector<std::string_view> version = more ? SplitWords(line) : std::vector<std::string_view>{};
    double versionNumber = 0.0;
    // Compared as a number, so "1.0" is accepted as well as "1". Blank lines before it have been
    // skipped.
    if (version.size() != 2 || version[0] != "version" || !ParseDouble(version[1], versionNumber) ||
        versionNumber != 1.0) {
        error = At(name, more ? lines.Number() : lines.Number() + 1) + "expected 'version 1'";
        return false;
    }
    while (lines.Next(line)) {
        if (IsBlank(line)) continue;
        std::vector<std::string_view> fields = SplitTabs(line);
        // Tabs are tried first because they keep a map name with spaces whole. Splitting at any
        // space is the fallback for files whose tabs were turned into spaces.
        if (fields.size() != 9) fields = SplitWords(line);
        if (fields.size() != 9) {
            error = At(name, lines.Number()) + "expected 9 tab-separated fields";
            return false;
        }
        Scenario s;
        s.line = lines.Number();
        s.bucket = fields[0];
        int bucket = 0, width = 0, height = 0;
        // The tuples hold references, so the loop below writes straight into s and the local
        // sizes. The bucket is parsed merely to check that it is a number; s.bucket keeps its
        // text. Field 1 is not read.
        const std::tuple<int&, size_t, const char*> whole[] = {
            {bucket, 0, "bucket"},     {width, 2, "map width"}, {height, 3, "map height"},
            {s.startX, 4, "start x"},  {s.startY, 5, "start y"}, {s.goalX, 6, "goal x"},
            {s.goalY, 7, "goal y"},
        };
        for (const auto& [value, field, fieldName] : whole) {
            if (!ParseInt(fields[field], value)) {
                error = At(name, s.line) + Expects(fieldName, "a whole number", fields[field]);
                return false;
            }
        }
        if (!ParseDouble(fields[8], s.optimal) || s.optimal < 0.0) {
            error = At(name, s.line) + Expects("optimal length", "a number of at least 0", fields[8]);
            return false;
        }
        // Once the sizes agree, width and height can serve as the grid's bounds below.
        if (width != grid.GetColumns() || height != grid.GetRows()) {
            error = At(name, s.line) + "map size " + std::to_string(width) + " x " + std::to_string(height) +
                    " differs from the map's " + std::to_string(grid.GetColumns()) + " x " +
                    std::to_string(grid.GetRows());
            return false;
        }
        for (const auto& [x, y, what] : {std::tuple{s.startX, s.startY, "start"}, std::tuple{s.goalX, s.goalY, "goal"}}) {
            if (x < 0 || x >= width || y < 0 || y >= height) {
                error = At(name, s.line) + what + " outside the map";
                return false;
            }
            // IsWall takes the row first, so y comes before x. The bounds test has to come
            // earlier, since it keeps this lookup inside the grid.
            if (grid.IsWall(y, x)) {
                error = At(name, s.line) + what + " on a blocked cell";
                return false;
            }
        }
        s.optimalText = fields[8];
        // Scenarios are appended, so what the caller's list already held stays, and so do those
        // read before a line that fails.
        scenarios.push_back(s);
    }
    return true;
}

std::vector<std::string> MovingAiMapLines(const WallGrid& grid) {
    std::vector<std::string> lines(static_cast<size_t>(grid.GetRows()));
    for (int row = 0; row < grid.GetRows(); ++row) {
        std::string& line = lines[static_cast<size_t>(row)];
        line.reserve(static_cast<size_t>(grid.GetColumns()));
        for (int col = 0; col < grid.GetColumns(); ++col) {
            const int cost = grid.GetCost(row, col);
            // Walls are tested before cost. The reader's finer marks are not kept: a 'G' or 'S'
            // cell of cost 1 is written as '.', and every kind of blocked cell as '@'.
            line += grid.IsWall(row, col) ? '@' : cost > 1 ? static_cast<char>('0' + cost) : '.';
        }
    }
    return lines;
}

std::string MovingAiMapText(const WallGrid& grid) {
    std::string text = "type octile\nheight " + std::to_string(grid.GetRows()) + "\nwidth " +
                       std::to_string(grid.GetColumns()) + "\nmap\n";
    // The extra 1 per row is for its line break.
    text.reserve(text.size() + static_cast<size_t>(grid.GetRows()) * static_cast<size_t>(grid.GetColumns() + 1));
    for (const std::string& line : MovingAiMapLines(grid)) {
        text += line;
        text += '\n';
    }
    return text;
}

bool WriteMovingAiMap(const std::string& path, const WallGrid& grid, std::string& error) {
    return WriteTextFile(path, MovingAiMapText(grid), error);
}

}  // namespace astar
