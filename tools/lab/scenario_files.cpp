/*
 * Finds pairs of map and scenario files and loads them, unpacking gzip files on the way.
 * FindScenarioFiles turns the command's arguments into pairs of paths without opening the files;
 * ReadScenarioFile then loads one pair, the map first, because the scenarios are parsed against
 * its grid. The first failure ends either step with a message in `error`, and the outputs may then
 * be partly filled.
 */
#include "scenario_files.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/input_file.h"

namespace astar::lab {
namespace {

bool EndsWith(const std::string& text, const std::string& suffix) {
    // The size check comes first because the subtraction would wrap around for a text shorter than
    // the suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Unpacks a gzip stream (several members in a row are one text, as gunzip
// reads them) to at most kMaxInputBytes.
bool Gunzip(const std::string& packed, const std::string& path, std::string& text, std::string& error) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {  // 32: a gzip or zlib header
        error = path + ": cannot be unpacked";
        return false;
    }
    // zlib declares its input pointer without const, but inflate only reads from it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    text.clear();
    char buffer[1 << 16];
    int status = Z_OK;
    // Ends only when a member is complete and no input is left. Remaining bytes are read as a
    // further member, so trailing bytes that are no gzip data make the whole file fail.
    while (status != Z_STREAM_END || stream.avail_in > 0) {
        if (status == Z_STREAM_END && inflateReset(&stream) != Z_OK) break;
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        text.append(buffer, sizeof buffer - stream.avail_out);
        // Checked after every block, so a small file that unpacks to a huge text is stopped at
        // most 65536 bytes past the limit.
        if (text.size() > kMaxInputBytes) {
            inflateEnd(&stream);
            error = path + ": unpacks to more than " + std::to_string(kMaxInputBytes >> 20) + " MiB";
            return false;
        }
        // Room left in the buffer means that inflate had nothing more to give. With a full buffer,
        // output may still be pending, so the loop goes on even without input.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) break;  // the input ended early
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        error = path + ": not a complete gzip file";
        return false;
    }
    return true;
}

}  // namespace

bool ReadMaybeCompressed(const std::string& path, std::string& text, std::string& error) {
    // The name alone decides: a gzip file without the ending ".gz" is read as plain text.
    if (!EndsWith(path, ".gz")) return ReadInputFile(path, text, error);
    std::string packed;
    return ReadInputFile(path, packed, error) && Gunzip(packed, path, text, error);
}

bool ReadScenarioFile(const ScenarioFile& file, WallGrid& grid, std::vector<Scenario>& scenarios,
                      std::string& error) {
    std::string text;
    if (!ReadMaybeCompressed(file.mapPath, text, error) || !ParseMovingAiMap(text, file.mapPath, grid, error))
        return false;
    return ReadMaybeCompressed(file.scenPath, text, error) &&
           ParseMovingAiScenarios(text, file.scenPath, grid, scenarios, error);
}

bool FindScenarioFiles(const std::vector<std::string>& arguments, std::vector<ScenarioFile>& files,
                       std::string& error) {
    files.clear();
    if (arguments.size() == 2) {
        files.push_back({arguments[0], arguments[1]});
        return true;
    }
    std::error_code code;
    // The overloads with an error code do not throw, so a path that does not exist gets this
    // message too.
    if (arguments.size() != 1 || !std::filesystem::is_directory(arguments[0], code)) {
        error = "expected MAPFILE SCENFILE, or a FOLDER of maps and scenarios";
        return false;
    }
    const std::filesystem::path folder = arguments[0];
    std::vector<std::string> names;
    // A failed open or step sets `code` and ends the loop; the check below it tells that from a
    // normal end.
    for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        const std::string name = it->path().filename().string();
        if (EndsWith(name, ".map.scen") || EndsWith(name, ".map.scen.gz")) names.push_back(name);
    }
    if (code) {
        error = arguments[0] + ": cannot be read: " + code.message();
        return false;
    }
    // A directory is listed in no fixed order; sorting gives the same sequence on every run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // NAME.map.scen[.gz] -> NAME.map, else NAME.map.gz.
        const std::string map = name.substr(0, name.rfind(".scen"));
        std::string mapPath = (folder / map).string();
        // The unpacked map wins when both exist. Map and scenario need not be packed alike:
        // a.map.scen.gz goes with a.map as well as with a.map.gz.
        if (!std::filesystem::exists(mapPath, code)) mapPath += ".gz";
        if (!std::filesystem::exists(mapPath, code)) {
            error = (folder / name).string() + ": no map " + map + " or " + map + ".gz beside it";
            return false;
        }
        files.push_back({mapPath, (folder / name).string()});
    }
    if (files.empty()) {
        error = arguments[0] + ": no scenario files (NAME.map.scen or NAME.map.scen.gz) in the folder";
        return false;
    }
    return true;
}

}  // namespace astar::lab
