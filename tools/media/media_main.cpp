// astar-media: makes the program's media files.
//
//   astar-media OUTPUT_FOLDER            the character's mesh, texture and footsteps
//   astar-media --preview FOLDER         preview pictures of the character (PNG)
//
// The output is the same byte for byte on every run.

#include <cstdio>
#include <cstring>
#include <string>

#include "character_media.h"
#include "character_preview.h"

namespace {

int Usage(const char* problem) {
    if (problem) std::fprintf(stderr, "astar-media: %s\n", problem);
    std::fprintf(problem ? stderr : stdout,
                 "usage: astar-media OUTPUT_FOLDER\n"
                 "       astar-media --preview FOLDER\n"
                 "Writes tiny_4anim.x, tiny_skin.png, footfall00.wav and footfall01.wav into\n"
                 "OUTPUT_FOLDER, or preview pictures of the character into FOLDER.\n");
    return problem ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace astar::media;
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) return Usage(nullptr);
    const bool preview = argc == 3 && !std::strcmp(argv[1], "--preview");
    if (!preview && argc != 2) return Usage("expected one output folder");
    const std::string folder = argv[argc - 1];
    if (folder.empty() || folder[0] == '-') return Usage("expected one output folder");
    const CharacterModel model = BuildCharacterModel();
    const std::vector<MediaFile> files = preview ? PreviewSheets(model) : CharacterMediaFiles(model);
    std::string error;
    if (!WriteMediaFiles(folder, files, &error)) {
        std::fprintf(stderr, "astar-media: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
