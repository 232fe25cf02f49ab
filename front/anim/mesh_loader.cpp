/*
 * Turns a mesh file into a linked tree of frames and, where it has animations, a controller, in
 * two stages that can also be called apart. ReadInto picks a reader that fills a MeshFileData;
 * BuildMeshHierarchy then walks that description once, getting frames and mesh containers from the
 * allocator. Parents must precede their children in the data, since a frame can only be linked to
 * one already made. If building fails partway, the partial tree goes to FrameDestroy.
 */
#include "anim/mesh_loader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <unordered_set>
#include <vector>

#include "anim/mesh_file_format.h"
#if ASTAR_WITH_ASSIMP
#include "anim/mesh_file_assimp.h"
#endif

namespace astar::front::anim {
namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether the file starts with the binary format's mark (false when it cannot
// be opened: the reader that follows says why).
bool StartsWithMeshFileMagic(const std::string& path) {
    std::array<std::byte, sizeof(kMeshFileMagic)> start{};
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(start.data()), static_cast<std::streamsize>(start.size()));
    // A file shorter than the magic sets the stream's fail bit, so it counts as not matching.
    return in && HasMeshFileMagic(start);
}

// Why `path` could not be read into `data`, or empty.
std::string ReadInto(const std::string& path, MeshFileData* data) {
    std::string why;
    std::string lower = path;
    // The lambda takes unsigned char because std::tolower is undefined for the negative values a
    // plain char may hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // A .mesh file without the magic still goes to the binary reader, so the caller gets that
    // reader's reason for refusing it.
    if (StartsWithMeshFileMagic(path) || EndsWith(lower, kMeshFileExtension)) {
        if (!ReadMeshFile(path, data, &why)) return why;
        return {};
    }
#if ASTAR_WITH_ASSIMP
    // An empty string means success to the caller, so a failure that gives no reason needs a text
    // here.
    if (!ReadMeshFileDataWithAssimp(path, data, &why)) return why.empty() ? "the file could not be read" : why;
    if (data->frames.empty()) return "the file holds no frame";
    return {};
#else
    *data = {};
    return std::string("only the ") + kMeshFileExtension + " format can be read in this build (it has no Assimp)";
#endif
}

struct Builder {
    AllocateHierarchy* allocator;
    std::string error;
    std::vector<Frame*> frames;  // every frame made, in creation order

    ResultCode BuildMeshContainer(const MeshFileContainer& source, Frame* frame);
};

// Gives the allocator copies of the mesh and skin, so `source` stays unchanged; the name and
// materials are passed as pointers into `source`, or null when empty. The frame receives the
// container only on success.
ResultCode Builder::BuildMeshContainer(const MeshFileContainer& source, Frame* frame) {
    auto mesh = std::make_shared<Mesh>(source.mesh);
    std::shared_ptr<SkinInfo> skin;
    if (source.skin) skin = std::make_shared<SkinInfo>(*source.skin);
    const std::vector<std::uint32_t> adjacency = GenerateAdjacency(*mesh);
    MeshData data{MESHTYPE_MESH, mesh};
    MeshContainer* container = nullptr;
    const ResultCode result = allocator->CreateMeshContainer(
        source.name.empty() ? nullptr : source.name.c_str(), data,
        source.materials.empty() ? nullptr : source.materials.data(), nullptr,
        static_cast<std::uint32_t>(source.materials.size()), adjacency.data(), skin, &container);
    if (Failed(result)) {
        error = "the mesh of frame \"" + frame->name + "\" could not be set up";
        return result;
    }
    frame->meshContainer = container;
    return RESULT_OK;
}

}  // namespace

ResultCode ReadMeshFileData(const std::string& path, MeshFileData* data, std::string* error) {
    const std::string why = ReadInto(path, data);
    if (why.empty()) return RESULT_OK;
    *data = {};
    if (error) *error = "Cannot load the mesh \"" + path + "\": " + why;
    return RESULT_FAIL;
}

ResultCode BuildMeshHierarchy(const MeshFileData& data, AllocateHierarchy* allocator, Frame** frameRoot,
                              std::shared_ptr<AnimationController>* controller, std::string* error) {
    if (frameRoot == nullptr || controller == nullptr || allocator == nullptr) {
        if (error) *error = "no allocator or no place for the result";
        return RESULT_INVALID_CALL;
    }
    *frameRoot = nullptr;
    controller->reset();
    if (data.frames.empty()) {
        if (error) *error = "the file holds no frame";
        return RESULT_FAIL;
    }

    Builder builder{allocator, {}, {}};
    std::vector<Frame**> nextChildLink;  // per frame made: where its next child is linked
    ResultCode result = RESULT_OK;
    for (size_t f = 0; f < data.frames.size() && Succeeded(result); ++f) {
        const MeshFileFrame& source = data.frames[f];
        // Frame 0 must have no parent and each later one an earlier parent: frame 3 may name 0, 1
        // or 2. This also keeps the index into nextChildLink below in range.
        if ((f == 0) != (source.parent == kNoParentFrame) || (f > 0 && source.parent >= f)) {
            builder.error = "frame " + std::to_string(f) + " has no earlier parent";
            result = RESULT_FAIL;
            break;
        }
        Frame* frame = nullptr;
        const char* name = source.name.empty() ? nullptr : source.name.c_str();
        result = allocator->CreateFrame(name, &frame);
        if (Failed(result) || frame == nullptr) {
            // A success code with a null frame is turned into a failure, or the caller would be
            // told all went well.
            if (Succeeded(result)) result = RESULT_FAIL;
            builder.error = "the frame \"" + source.name + "\" could not be made";
            break;
        }
        if (f > 0) {
            // The entry first points at the parent's frameFirstChild, then at the frameSibling of
            // its latest child, so siblings keep file order. With frames 1 and 2 both under 0,
            // frame 1 becomes the first child and frame 2 its sibling. The reference must not be
            // used after the push_back below, which may move the entries.
            Frame**& link = nextChildLink[source.parent];
            *link = frame;
            link = &frame->frameSibling;
        }
        // The frame is recorded and already linked before its mesh is built, so a failing
        // container still leaves it reachable from the root for FrameDestroy.
        builder.frames.push_back(frame);
        nextChildLink.push_back(&frame->frameFirstChild);
        frame->transformationMatrix = source.transform;
        if (source.container) result = builder.BuildMeshContainer(*source.container, frame);
    }
    if (Failed(result)) {
        if (!builder.frames.empty()) FrameDestroy(builder.frames.front(), allocator);
        if (error) *error = builder.error;
        return result;
    }

    if (!data.animations.empty()) {
        auto made = std::make_shared<AnimationController>(static_cast<std::uint32_t>(builder.frames.size()),
                                                          static_cast<std::uint32_t>(data.animations.size()),
                                                          kLoadedControllerTracks, kLoadedControllerEvents);
        std::unordered_set<std::string> names;
        for (Frame* frame : builder.frames) {
            // A repeated name still gets an output (so its matrix is rewritten
            // every advance), under a name no animation refers to.
            std::string name = frame->name;
            // Tries suffixes until the name is new: three frames called "arm" become "arm",
            // "arm#2" and "arm#3". The first in file order keeps the plain name.
            for (int n = 2; !names.insert(name).second; ++n) name = frame->name + "#" + std::to_string(n);
            made->RegisterAnimationOutput(name, &frame->transformationMatrix);
        }
        for (const MeshFileAnimation& animation : data.animations)
            made->RegisterAnimationSet(std::make_shared<AnimationSet>(animation.name, animation.ticksPerSecond,
                                                                      PLAYBACK_LOOP, animation.bones));
        *controller = std::move(made);
    }
    *frameRoot = builder.frames.front();
    return RESULT_OK;
}

ResultCode LoadMeshHierarchy(const std::string& path, AllocateHierarchy* allocator, Frame** frameRoot,
                             std::shared_ptr<AnimationController>* controller, std::string* error) {
    if (frameRoot == nullptr || controller == nullptr || allocator == nullptr) {
        if (error) *error = "Cannot load the mesh \"" + path + "\": no allocator or no place for the result";
        return RESULT_INVALID_CALL;
    }
    *frameRoot = nullptr;
    controller->reset();
    MeshFileData data;
    const ResultCode read = ReadMeshFileData(path, &data, error);
    if (Failed(read)) return read;
    std::string why;
    const ResultCode built = BuildMeshHierarchy(data, allocator, frameRoot, controller, &why);
    // A read error already names the file, while a build error does not, so only the latter gets
    // the prefix here.
    if (Failed(built) && error) *error = "Cannot load the mesh \"" + path + "\": " + why;
    return built;
}

}  // namespace astar::front::anim
