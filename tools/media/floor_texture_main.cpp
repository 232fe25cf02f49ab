// astar-floor-texture DIR: writes DIR/floor.jpg, the demo's floor texture.
#include <cstdio>
#include <string>

#include "floor_texture.h"

// Passes one directory argument to the texture writer and reports through the exit code: 0
// written, 1 write failed, 2 wrong argument count.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\nwrites OUTPUT_DIR/floor.jpg, the demo's floor texture\n", argv[0]);
        return 2;
    }
    std::string error;
    // The directory must already exist, because the JPEG writer opens the file without creating
    // folders.
    if (!astar::media::WriteFloorTexture(std::string(argv[1]) + "/floor.jpg", &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
