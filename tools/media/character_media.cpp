/*
 * Builds the character in memory, turns it into complete file contents, then writes those to disk;
 * the steps pass plain values along, and only the last one touches the file system.
 */
#include "character_media.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "character_footsteps.h"
#include "character_xfile.h"

namespace astar::media {

CharacterModel BuildCharacterModel() {
    CharacterModel model;
    model.mesh = BuildCharacterMesh();
    // Measured on the finished mesh and needed before the clips, whose ground speeds scale with
    // it, so reshaping the mesh also changes the gait.
    model.boundingRadius = BoundingRadius(model.mesh.positions);
    model.clips = MakeClips(model.boundingRadius);
    model.skin = BakeSkinTexture(model.mesh);
    return model;
}

std::vector<MediaFile> CharacterMediaFiles(const CharacterModel& model) {
    std::vector<MediaFile> files;
    files.push_back({kCharacterMeshFile, WriteXFile(model.mesh, model.clips, kCharacterTextureFile)});
    files.push_back({kCharacterTextureFile, EncodePng(model.skin)});
    for (int foot = 0; foot < 2; ++foot)
        files.push_back({kFootstepFiles[foot], EncodeWav(SynthesizeFootstep(foot), kFootstepSampleRate)});
    return files;
}

bool WriteMediaFiles(const std::string& folder, const std::vector<MediaFile>& files, std::string* error) {
    std::error_code ec;
    // With an error code this reports failure without throwing, and an existing folder is no
    // error.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        if (error) *error = "cannot make the folder " + folder + ": " + ec.message();
        return false;
    }
    for (const MediaFile& file : files) {
        // Stops at the first bad entry; files written before it stay on disk.
        if (file.bytes.empty()) {
            if (error) *error = "nothing to write for " + file.name;
            return false;
        }
        const std::filesystem::path path = std::filesystem::path(folder) / file.name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
        // Closing flushes buffered bytes, so the test below also catches late write errors.
        out.close();
        if (!out) {
            if (error) *error = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

}  // namespace astar::media
