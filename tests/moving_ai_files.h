#pragma once
// The real benchmark maps and scenarios kept beside the project
// (ASTAR_MOVINGAI_DIR, gzip-compressed or plain), read for the tests and
// the benchmarks with the library's Moving AI reader.

#include <zlib.h>

#include <string>
#include <vector>

#include "terrain/moving_ai_map.h"

namespace astar::test {

// The whole text of a file, gunzipped when its name ends in ".gz"; false
// when it cannot be read.
inline bool ReadMaybeGzipped(const std::string& path, std::string& text) {
    text.clear();
    gzFile file = gzopen(path.c_str(), "rb");  // reads plain files as they are
    if (file == nullptr) return false;
    char buffer[1 << 16];
    int got = 0;
    while ((got = gzread(file, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
    const bool ok = got == 0;
    gzclose(file);
    return ok;
}

struct MovingAiCase {
    std::string name;  // "AR0011SR"
    WallGrid grid;
    std::vector<Scenario> queries;
};

// Reads NAME.map(.gz) and NAME.map.scen(.gz) from the folder; false with a
// message when either is missing or malformed.
inline bool ReadMovingAiCase(const std::string& folder, const std::string& name, MovingAiCase& out,
                             std::string& error) {
    out.name = name;
    std::string text;
    const std::string map = folder + "/" + name + ".map";
    const std::string mapFile = ReadMaybeGzipped(map + ".gz", text) ? map + ".gz" : map;
    if (mapFile == map && !ReadMaybeGzipped(map, text)) {
        error = "cannot read " + map + "(.gz)";
        return false;
    }
    if (!ParseMovingAiMap(text, mapFile, out.grid, error)) return false;
    const std::string scen = map + ".scen";
    const std::string scenFile = ReadMaybeGzipped(scen + ".gz", text) ? scen + ".gz" : scen;
    if (scenFile == scen && !ReadMaybeGzipped(scen, text)) {
        error = "cannot read " + scen + "(.gz)";
        return false;
    }
    return ParseMovingAiScenarios(text, scenFile, out.grid, out.queries, error);
}

// Every map of the folder's README, in its order.
inline std::vector<std::string> MovingAiNames() {
    return {"AR0011SR", "Aftershock", "32room_000", "maze512-4-0", "random512-20-0", "brc202d", "ht_chantry", "arena"};
}

}  // namespace astar::test
