/*
 * Builds the character, its media files and the copy Assimp reads back once each, on first use,
 * and hands out references to them. Each stage pulls in the one before: loading asks for a file,
 * which asks for the files, which ask for the model. The references stay valid until the program
 * exits.
 */
#include "shared_model.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace astar::media::test {

const CharacterModel& Model() {
    static const CharacterModel model = BuildCharacterModel();
    return model;
}

const std::vector<MediaFile>& Files() {
    static const std::vector<MediaFile> files = CharacterMediaFiles(Model());
    return files;
}

const MediaFile& File(const std::string& name) {
    for (const MediaFile& f : Files())
        if (f.name == name) return f;
    // The failure is recorded but the test runs on, so callers get an empty file rather than a
    // dangling reference.
    ADD_FAILURE() << "no media file " << name;
    static const MediaFile none;
    return none;
}

const LoadedCharacter& Loaded() {
    static const std::unique_ptr<LoadedCharacter> loaded = [] {
        std::string error;
        auto l = LoadedCharacter::Read(File(kCharacterMeshFile).bytes, &error);
        if (!l) {
            std::fprintf(stderr, "Assimp cannot read the character: %s\n", error.c_str());
            // There is no character to return a reference to, so the whole test run stops here.
            std::abort();
        }
        return l;
    }();
    return *loaded;
}

const Clip& ClipNamed(const std::string& name) {
    for (const Clip& c : Model().clips)
        if (c.name == name) return c;
    ADD_FAILURE() << "no clip " << name;
    // The fallback needs at least one clip in the model.
    return Model().clips.front();
}

std::vector<Footfall> CallbackFootfalls(const Clip& clip) {
    if (clip.name == "Walk") return {{0, 0}, {clip.period / 2, 1}};
    std::vector<Footfall> out;
    for (int i = 0; i < 8; ++i) out.push_back({i * clip.period / 8, (i + 1) % 2});
    return out;
}

}  // namespace astar::media::test
