/*
 * Converts a view (map, planner, pace, options and camera) to one line of text and back. The text
 * is "v1" followed by fields of the form letter=value, separated by ';'. ParseViewLink splits it,
 * hands the longer values to the helpers above it and gives up at the first bad field with a
 * message, so a caller gets a whole link or none. FormatViewLink writes the same fields in a fixed
 * order, and the two must change together. Fields left out stay unset, which lets a link carry
 * just part of a view.
 */
#include "shell/view_link.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/number_text.h"

namespace astar::front {
namespace {

// A link stores the position in this table, not the weight, so reordering or inserting values
// would change what existing links mean. The values are the same constants as in
// NextHeuristicWeight, because WeightIndex compares them exactly.
constexpr std::array<float, 6> kWeights = {0.0f, 1.0f, 1.01f, 1.2f, 1.5f, 2.0f};
constexpr int kMaxPace = 1 << 20;
constexpr float kMaxCoordinate = 1000.0f;  // an eye further off shows nothing of the floor

// Keeps empty pieces: "a;;b" gives "a", "" and "b", and an empty text gives one empty piece, so
// the result has at least one element and front() can be used. The pieces are views into the given
// text and last no longer than it does.
std::vector<std::string_view> Split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(by, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// Returns false in every case so that a check can set the message and leave in one statement;
// error may be null when the caller wants no message.
bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

std::string Shown(std::string_view text) {
    // At most a few dozen characters of outside text in a message.
    std::string shown(text.substr(0, 40));
    // The cast to unsigned matters where char is signed: a byte above 0x7f would otherwise compare
    // as negative. Each byte is replaced on its own, so one multi-byte character shows as several
    // question marks.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) c = '?';
    return text.size() > 40 ? shown + "..." : shown;
}

// Reads cells packed as runs: a number before a cell character repeats it, and no number means
// one. "4x2:3.@4." gives three '.', one '@' and four '.', which is 8 = 4 x 2 cells. On failure
// link may be left half filled; ParseViewLink then drops it.
bool ParseCells(std::string_view text, ViewLink& link, std::string* error) {
    const size_t colon = text.find(':');
    const size_t x = text.find('x');
    if (colon == std::string_view::npos || x == std::string_view::npos || x > colon)
        return Fail(error, "the map's cells are not WxH:CELLS");
    // The height lies between the 'x' and the colon: in "64x32:" they are at 2 and 5, so 5 - 2 - 1
    // = 2 characters are read.
    if (!ParseInt(text.substr(0, x), link.width) || !ParseInt(text.substr(x + 1, colon - x - 1), link.height) ||
        link.width < 1 || link.height < 1)
        return Fail(error, "the map's size '" + Shown(text.substr(0, colon)) + "' is not WxH");
    // Both sides are bounded before they are multiplied, so total, and with it the memory the
    // cells can take, is bounded too.
    if (link.width > kMaxLinkMapSide || link.height > kMaxLinkMapSide)
        return Fail(error, "the map is " + std::to_string(link.width) + " x " + std::to_string(link.height) +
                               " cells; a link carries maps up to " + std::to_string(kMaxLinkMapSide) + " x " +
                               std::to_string(kMaxLinkMapSide));
    const size_t total = static_cast<size_t>(link.width) * static_cast<size_t>(link.height);
    link.cells.clear();
    long count = 0;
    // Tells "no number given" (a run of one) from a written 0, which the run test below refuses.
    bool counted = false;
    for (char c : text.substr(colon + 1)) {
        if (c >= '0' && c <= '9') {
            count = count * 10 + (c - '0');
            counted = true;
            // Tested after every digit, so a long string of digits is stopped as soon as it passes
            // total and cannot go on growing.
            if (count > static_cast<long>(total)) return Fail(error, "the map's cells run past its size");
            continue;
        }
        if (c != '.' && c != '@') return Fail(error, std::string("the map's cells hold '") + Shown({&c, 1}) + "'");
        const long run = counted ? count : 1;
        // Tested before the append, so a link cannot make the string longer than the map.
        if (run < 1 || link.cells.size() + static_cast<size_t>(run) > total)
            return Fail(error, "the map's cells run past its size");
        link.cells.append(static_cast<size_t>(run), c);
        count = 0;
        counted = false;
    }
    // A count still pending here is a number at the end with no cell after it, as in "4x2:8.5".
    // Too few cells fail as well; too many were refused in the loop.
    if (counted || link.cells.size() != total)
        return Fail(error, "the map's cells are " + std::to_string(link.cells.size()) + ", not " +
                               std::to_string(link.width) + " x " + std::to_string(link.height));
    return true;
}

// Takes eight letter and digit pairs in a fixed order, all required. "w2h0s1r0a0p1f0c0" means
// weight index 2 (1.01), smoothing on, single step on and the rest off.
bool ParseOptions(std::string_view text, ViewLink::Options& options, std::string* error) {
    static constexpr char kLetters[] = "whsrapfc";
    if (text.size() != 16) return Fail(error, "the options '" + Shown(text) + "' are not w?h?s?r?a?p?f?c?");
    for (int i = 0; i < 8; ++i) {
        const char letter = text[static_cast<size_t>(2 * i)];
        const char digit = text[static_cast<size_t>(2 * i + 1)];
        // The weight digit runs to 5, the last index of kWeights; the others are plain switches.
        const int most = i == 0 ? 5 : 1;
        if (letter != kLetters[i] || digit < '0' || digit > '0' + most)
            return Fail(error, "the options '" + Shown(text) + "' are not w0..5 h s r a p f c 0..1");
        const int value = digit - '0';
        // The case numbers are positions in kLetters, and FormatViewLink writes the pairs in that
        // order; a change to one needs the same in the others.
        switch (i) {
            case 0: options.weightIndex = value; break;
            case 1: options.heuristic = value != 0; break;
            case 2: options.smoothing = value != 0; break;
            case 3: options.rubberbanding = value != 0; break;
            case 4: options.jog = value != 0; break;
            case 5: options.singleStep = value != 0; break;
            case 6: options.floydWarshall = value != 0; break;
            default: options.angled = value != 0; break;
        }
    }
    return true;
}

bool ParseFloats(std::string_view text, float* values, size_t count, float most, const char* what,
                 std::string* error) {
    const std::vector<std::string_view> parts = Split(text, ',');
    if (parts.size() != count) return Fail(error, std::string(what) + " '" + Shown(text) + "' has not " + std::to_string(count) + " numbers");
    // The range test is written as a negated <= so that a NaN fails: any comparison with NaN is
    // false, and a plain > would let it through. Infinities fail too. Values before the bad one
    // are already stored, so callers use the array only on success.
    for (size_t i = 0; i < count; ++i)
        if (!ParseFloat(parts[i], values[i]) || !(std::fabs(values[i]) <= most))
            return Fail(error, std::string(what) + " '" + Shown(text) + "' is not " + std::to_string(count) +
                                   " numbers up to " + std::to_string(static_cast<int>(most)));
    return true;
}

// The shortest text that reads back as the same float.
std::string FloatText(float value) {
    char text[32];
    // Nine significant digits are enough for any finite float to read back unchanged, so the loop
    // tries six first and stops at the first text that does. 0.1f comes out as "0.1", while a
    // third needs eight digits, "0.33333334".
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        float back = 0.0f;
        if (ParseFloat(text, back) && back == value) break;
    }
    return text;
}

}  // namespace

// Compares exactly, so a weight must be one of the table's constants; 1.1 gives -1.
int WeightIndex(float weight) {
    for (size_t i = 0; i < kWeights.size(); ++i)
        if (kWeights[i] == weight) return static_cast<int>(i);
    return -1;
}

// An index outside the table gives the weight 1, so the -1 that WeightIndex returns for an unknown
// weight is accepted here.
float WeightAt(int index) { return kWeights[static_cast<size_t>(index < 0 || index > 5 ? 1 : index)]; }

// The shortest name is one character plus ".map". No slash, backslash or colon is in the allowed
// set and a leading dot is refused, so the name cannot contain a path.
bool IsLinkFileName(std::string_view name) {
    if (name.size() < 5 || name.size() > 64 || name[0] == '.' || name.substr(name.size() - 4) != ".map") return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-'))
            return false;
    return true;
}

bool IsSampleMapName(std::string_view name) {
    for (std::string_view style : {"maze", "rooms", "random", "gamelike"})
        for (std::string_view size : {"64", "256", "512"})
            if (name.size() == style.size() + size.size() && name.substr(0, style.size()) == style &&
                name.substr(style.size()) == size)
                return true;
    return false;
}

std::optional<ViewLink> ParseViewLink(std::string_view text, std::string* error) {
    // Checked before the split, so the work and memory spent on the text are bounded by
    // kMaxLinkLength.
    if (text.size() > kMaxLinkLength) {
        Fail(error, "the link's view is " + std::to_string(text.size()) + " characters; at most " +
                        std::to_string(kMaxLinkLength));
        return std::nullopt;
    }
    const std::vector<std::string_view> fields = Split(text, ';');
    if (fields.front() != "v1") {
        Fail(error, "the link's view does not start with v1");
        return std::nullopt;
    }
    ViewLink link;
    // The letters met so far. Fields may come in any order, but a repeated one is refused rather
    // than overriding the first.
    std::string seen;
    for (size_t i = 1; i < fields.size(); ++i) {
        const std::string_view field = fields[i];
        // The size test comes first because the others read field[0] and field[1]. It also refuses
        // empty fields, so "v1;" fails while "v1" alone is a valid link with nothing set.
        if (field.size() < 2 || field[1] != '=' || seen.find(field[0]) != std::string::npos ||
            std::string_view("mfpnoey").find(field[0]) == std::string_view::npos) {
            Fail(error, "the link's view has a field '" + Shown(field) + "' it cannot use");
            return std::nullopt;
        }
        seen += field[0];
        const std::string_view value = field.substr(2);
        bool ok = true;
        switch (field[0]) {
            case 'm':
                if (!value.empty() && value[0] == 'b') {
                    link.map = ViewLink::Map::BuiltIn;
                    // The link is written before its value is checked; that does no harm, as a
                    // failure discards the whole link below.
                    ok = ParseInt(value.substr(1), link.builtInIndex) && link.builtInIndex >= 0 &&
                         link.builtInIndex <= 13;
                    if (!ok) Fail(error, "the built-in map '" + Shown(value.substr(1)) + "' is not 0 ... 13");
                } else if (!value.empty() && value[0] == 's') {
                    link.map = ViewLink::Map::Sample;
                    link.sample = std::string(value.substr(1));
                    ok = IsSampleMapName(link.sample);
                    if (!ok) Fail(error, "'" + Shown(link.sample) + "' is none of the page's sample maps");
                } else if (!value.empty() && value[0] == 'c') {
                    link.map = ViewLink::Map::Cells;
                    ok = ParseCells(value.substr(1), link, error);
                } else {
                    ok = Fail(error, "the map '" + Shown(value) + "' is not bN, sNAME or cWxH:CELLS");
                }
                break;
            case 'f':
                link.fileName = std::string(value);
                ok = IsLinkFileName(value);
                if (!ok) Fail(error, "the map's file name '" + Shown(value) + "' is not NAME.map of letters, digits, . _ -");
                break;
            case 'p':
                link.planner = PlannerFromName(value);
                ok = link.planner.has_value();
                if (!ok) Fail(error, "the planner '" + Shown(value) + "' is none of the demo's");
                break;
            case 'n': {
                // Read into a local first, so link.pace is set only from a value in range.
                int pace = 0;
                ok = ParseInt(value, pace) && pace >= 1 && pace <= kMaxPace;
                if (ok)
                    link.pace = pace;
                else
                    Fail(error, "the pace '" + Shown(value) + "' is not 1 ... " + std::to_string(kMaxPace));
                break;
            }
            case 'o': {
                ViewLink::Options options;
                ok = ParseOptions(value, options, error);
                if (ok) link.options = options;
                break;
            }
            case 'e': {
                float xyz[3];
                ok = ParseFloats(value, xyz, 3, kMaxCoordinate, "the camera's eye", error);
                if (ok) link.eye = Vector3(xyz[0], xyz[1], xyz[2]);
                break;
            }
            // This is 'y', the one letter left after the check above. Yaw and pitch are set
            // together, and FormatViewLink writes them only as a pair.
            default: {
                float turn[2];
                ok = ParseFloats(value, turn, 2, 1000.0f, "the camera's turn", error);
                if (ok) {
                    link.yaw = turn[0];
                    link.pitch = turn[1];
                }
                break;
            }
        }
        if (!ok) return std::nullopt;
    }
    return link;
}

// Writes what the link holds without checking it again, apart from the weight index, so the caller
// must supply names and sizes that ParseViewLink would accept.
std::string FormatViewLink(const ViewLink& link) {
    std::string text = "v1";
    switch (link.map) {
        case ViewLink::Map::BuiltIn: text += ";m=b" + std::to_string(link.builtInIndex); break;
        case ViewLink::Map::Sample: text += ";m=s" + link.sample; break;
        case ViewLink::Map::Cells: {
            text += ";m=c" + std::to_string(link.width) + "x" + std::to_string(link.height) + ":";
            // Each pass takes the longest run of equal cells from i and jumps past it. "...@...."
            // becomes "3.@4."; a single cell gets no number, which the parser reads as one.
            for (size_t i = 0; i < link.cells.size();) {
                size_t run = 1;
                while (i + run < link.cells.size() && link.cells[i + run] == link.cells[i]) ++run;
                if (run > 1) text += std::to_string(run);
                text += link.cells[i];
                i += run;
            }
            break;
        }
        case ViewLink::Map::None: break;
    }
    // A file name is written only beside cells, although the parser accepts the field with any
    // map.
    if (link.map == ViewLink::Map::Cells && !link.fileName.empty()) text += ";f=" + link.fileName;
    if (link.planner) text += std::string(";p=") + PlannerName(*link.planner);
    if (link.pace) text += ";n=" + std::to_string(*link.pace);
    if (link.options) {
        const ViewLink::Options& o = *link.options;
        auto bit = [](bool on) { return on ? '1' : '0'; };
        text += ";o=w";
        // Clamped so that the index stays a single digit the parser accepts: -1 is written as 0
        // and 9 as 5.
        text += static_cast<char>('0' + std::max(0, std::min(5, o.weightIndex)));
        text += std::string("h") + bit(o.heuristic) + "s" + bit(o.smoothing) + "r" + bit(o.rubberbanding) + "a" +
                bit(o.jog) + "p" + bit(o.singleStep) + "f" + bit(o.floydWarshall) + "c" + bit(o.angled);
    }
    if (link.eye) text += ";e=" + FloatText(link.eye->x) + "," + FloatText(link.eye->y) + "," + FloatText(link.eye->z);
    if (link.yaw && link.pitch) text += ";y=" + FloatText(*link.yaw) + "," + FloatText(*link.pitch);
    return text;
}

}  // namespace astar::front
