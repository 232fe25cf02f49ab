// astar-mesh-file: writes a mesh file in the project's own binary format.
//
//   astar-mesh-file INPUT OUTPUT.mesh
//
// INPUT is read as the demo reads a mesh (the text .x format through Assimp,
// or a .mesh file), and exactly the data the demo would get from it is
// written to OUTPUT, so the two files give the same hierarchy, meshes, skin
// and animation sets.

#include <cstdio>
#include <cstring>
#include <string>

#include "anim/mesh_file_format.h"
#include "anim/mesh_loader.h"

int main(int argc, char** argv) {
    using namespace astar::front::anim;
    if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        std::printf("usage: astar-mesh-file INPUT OUTPUT.mesh\n");
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "astar-mesh-file: expected an input and an output file\n"
                             "usage: astar-mesh-file INPUT OUTPUT.mesh\n");
        return 2;
    }
    MeshFileData data;
    std::string error;
    if (Failed(ReadMeshFileData(argv[1], &data, &error))) {
        std::fprintf(stderr, "astar-mesh-file: %s\n", error.c_str());
        return 1;
    }
    if (!WriteMeshFile(argv[2], data, &error)) {
        std::fprintf(stderr, "astar-mesh-file: %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    return 0;
}
