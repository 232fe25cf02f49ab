// The binary mesh file: what the build writes of the made character is what
// Assimp reads of its .x file, bit for bit; any data survives a write and a
// read; and a damaged file is refused with what is wrong, naming the file.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "anim/mesh_file_format.h"
#include "anim/mesh_loader.h"
#include "character_rig.h"
#include "hierarchy_test_support.h"
#include "mesh_file_compare.h"

namespace astar::front::anim {
namespace {

using testing::KeepingAllocator;
using testing::MadeMeshPath;
using testing::MeshFileComparison;

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Two frames, the second with a textured, skinned triangle, and one set.
MeshFileData SmallData() {
    // Each element is filled before the next one is added to the same list, so no reference has to
    // stay valid while that list grows. The damage cases below find fields by counting bytes from
    // the names written here, so a change to the names, the number of vertices or the optional
    // parts moves their offsets too.
    MeshFileData data;
    MeshFileFrame& root = data.frames.emplace_back();
    root.name = "Root";
    root.transform[3][1] = 2.5f;
    MeshFileFrame& body = data.frames.emplace_back();
    body.name = "Body";
    body.parent = 0;
    body.transform[0][1] = -0.25f;
    MeshFileContainer& container = body.container.emplace();
    container.name = "BodyMesh";
    // Values such as 0.1f and 1e-7f have no short exact decimal form, so a round trip that rounded
    // them would show up in the comparison.
    container.mesh.positions = {{0.0f, 1.0f, 2.0f}, {3.0f, 4.0f, 5.0f}, {-1.0f, 0.1f, 1e-7f}};
    container.mesh.normals = {{0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    container.mesh.texcoords = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.75f}};
    container.mesh.indices = {0, 1, 2};
    container.mesh.attributes = {0};
    Material& material = container.materials.emplace_back();
    material.diffuse = {0.9f, 0.8f, 0.7f, 1.0f};
    material.specular = {0.1f, 0.2f, 0.3f, 0.4f};
    material.power = 12.5f;
    material.textureFilename = "skin.png";
    Bone& bone = container.skin.emplace().bones.emplace_back();
    bone.name = "Hip_bone";
    bone.offset[3][0] = -3.0f;
    bone.vertices = {0, 1, 2};
    // One weight for each entry of vertices, in the same order. With a single bone, vertices 1 and
    // 2 add up to only 0.5 and 0.25, so the round trip also shows that the file keeps weights as
    // given and does not scale them to one.
    bone.weights = {1.0f, 0.5f, 0.25f};
    MeshFileAnimation& walk = data.animations.emplace_back();
    walk.name = "Walk";
    walk.ticksPerSecond = 4800.0;
    BoneAnimation& keys = walk.bones.emplace_back();
    keys.name = "Body";
    // Key times are in ticks: at 4800 ticks per second, 80 is a sixtieth of a second and 160 a
    // thirtieth. The scale list is longer than the other two, which helps tell a mixed-up key list
    // apart.
    keys.scaleKeys = {{0.0f, {1.0f, 1.0f, 1.0f}}, {80.0f, {1.0f, 2.0f, 1.0f}}};
    keys.rotationKeys = {{0.0f, {0.0f, 0.6f, 0.0f, 0.8f}}};
    keys.translationKeys = {{160.0f, {0.0f, 0.0f, 9.0f}}};
    return data;
}

std::vector<std::byte> SmallFile() {
    std::vector<std::byte> bytes;
    std::string why;
    // EXPECT rather than ASSERT, because a fatal assertion returns nothing and so cannot stand in
    // a function that returns a value.
    EXPECT_TRUE(SerializeMeshFile(SmallData(), &bytes, &why)) << why;
    return bytes;
}

TEST(MeshFile, TheMadeCharactersBinaryFileHoldsWhatAssimpReadsOfItsXFile) {
    // Half of the comparison is read from the .x file, which needs Assimp; GTEST_SKIP leaves the
    // test at once.
    if (!kMeshLoaderHasAssimp) GTEST_SKIP() << "this build has no Assimp";
    std::error_code missing;
    if (!std::filesystem::is_regular_file(MadeMeshPath(), missing))
        GTEST_SKIP() << "the media tool has not made " << MadeMeshPath();
    // The binary file is looked for beside the .x file, under the same name with the other
    // extension.
    const std::string binary = std::filesystem::path(MadeMeshPath()).replace_extension(".mesh").string();
    MeshFileData fromX, fromBinary;
    std::string error;
    ASSERT_EQ(ReadMeshFileData(MadeMeshPath(), &fromX, &error), RESULT_OK) << error;
    ASSERT_EQ(ReadMeshFileData(binary, &fromBinary, &error), RESULT_OK) << error;
    // Two readers that both found next to nothing would compare as equal, so the size of the .x
    // data is pinned down before the comparison means anything.
    ASSERT_GT(fromX.frames.size(), 20u);
    ASSERT_EQ(fromX.animations.size(), 3u);
    MeshFileComparison comparison;
    comparison.Compare(fromX, fromBinary);
    EXPECT_TRUE(comparison.differences.empty()) << Join(comparison.differences);

    // And the hierarchy made from it has the same frames in the same order,
    // and a controller with every set.
    KeepingAllocator allocator;
    Frame* root = nullptr;
    std::shared_ptr<AnimationController> controller;
    ASSERT_EQ(LoadMeshHierarchy(binary, &allocator, &root, &controller, &error), RESULT_OK) << error;
    ASSERT_NE(controller, nullptr);
    // The controller has one output for each frame of the file, not just for the frames that some
    // set moves.
    EXPECT_EQ(controller->GetNumAnimationOutputs(), fromX.frames.size());
    EXPECT_EQ(controller->GetNumAnimationSets(), 3u);
    EXPECT_EQ(root->name, fromX.frames[0].name);
    ASSERT_NE(FrameFind(root, fromX.frames.back().name), nullptr);
    // The frames belong to the caller after a successful load and go back through the allocator
    // that made them; only then can its count of living objects be back at zero.
    FrameDestroy(root, &allocator);
    EXPECT_EQ(allocator.alive, 0);
}

TEST(MeshFile, DataSurvivesAWriteAndARead) {
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "round_trip.mesh";
    std::string error;
    ASSERT_TRUE(WriteMeshFile(path.string(), SmallData(), &error)) << error;
    MeshFileData read;
    ASSERT_TRUE(ReadMeshFile(path.string(), &read, &error)) << error;
    MeshFileComparison comparison;
    comparison.Compare(SmallData(), read);
    EXPECT_TRUE(comparison.differences.empty()) << Join(comparison.differences);
    std::vector<std::byte> again;
    // Writing the data once more must give the same bytes as the first time, which also catches a
    // field that the comparison does not look at but the writer does.
    ASSERT_TRUE(SerializeMeshFile(read, &again, &error)) << error;
    EXPECT_EQ(again, SmallFile());
    std::filesystem::remove(path);
}

// Where a field of SmallFile() starts: `after` bytes past the end of the
// first occurrence of `text`.
size_t OffsetAfter(const std::vector<std::byte>& bytes, const std::string& text, size_t after = 0) {
    // The bytes are searched as text of known length, so zero bytes do not end the search. The
    // first hit counts: "Body" finds the frame's name, which is written before the "BodyMesh" of
    // its container.
    const auto* begin = reinterpret_cast<const char*>(bytes.data());
    const std::string_view all(begin, bytes.size());
    const size_t at = all.find(text);
    EXPECT_NE(at, std::string_view::npos) << text;
    return at + text.size() + after;
}

void PutU32(std::vector<std::byte>* bytes, size_t at, std::uint32_t value) {
    // Copied byte by byte because fields are not aligned: one-byte flags and names of any length
    // come before them.
    std::memcpy(bytes->data() + at, &value, sizeof value);
}

// One way to spoil a good file. The reason is only a part of the message expected, so the parser
// may say more around it.
struct DamageCase {
    const char* name;
    std::function<void(std::vector<std::byte>*)> damage;
    const char* reason;
};

// Field offsets within the triangle's mesh, after its name "BodyMesh".
constexpr size_t kVertexCount = 0, kNormalsFlag = 4, kFaces = 4 + 2 + 3 * 12 * 2 + 3 * 8 + 4;

// The fixed offsets are the start of the file: 8 bytes that mark the format, the version at 8, the
// frame count at 12 and the first frame's name length at 16. Within the mesh, kFaces is 4 + 2 + 72
// + 24 + 4 = 106: the vertex count, two flags, three positions and normals, three texture
// coordinates and the face count. Three indices of 4 bytes follow, so kFaces + 8 is the third
// index and kFaces + 12 the face's material. Index 3 of 3 is the smallest one out of range.
const DamageCase kDamageCases[] = {
    {"empty", [](auto* b) { b->clear(); }, "not a .mesh file"},
    {"another format", [](auto* b) { (*b)[0] = std::byte{'x'}; }, "not a .mesh file"},
    {"a later version", [](auto* b) { PutU32(b, 8, 2); }, "version 2 of the format, this program reads version 1"},
    {"frames beyond the limit", [](auto* b) { PutU32(b, 12, 0xFFFFFFFFu); },
     "the frame count 4294967295 is more than the limit"},
    {"no frame", [](auto* b) { PutU32(b, 12, 0); }, "the file has no frame"},
    {"a name longer than the limit", [](auto* b) { PutU32(b, 16, 100000); },
     "the frame name length 100000 is more than the limit"},
    {"a root with a parent", [](auto* b) { PutU32(b, OffsetAfter(*b, "Root"), 0); }, "frame 0 has parent 0"},
    {"a frame its own parent", [](auto* b) { PutU32(b, OffsetAfter(*b, "Body"), 1); }, "frame 1 has parent 1"},
    {"more vertices than the file holds", [](auto* b) { PutU32(b, OffsetAfter(*b, "BodyMesh", kVertexCount), 1u << 21); },
     "the vertex count 2097152 is more than the file holds"},
    {"a flag neither 0 nor 1", [](auto* b) { (*b)[OffsetAfter(*b, "BodyMesh", kNormalsFlag)] = std::byte{2}; },
     "the normals flag is neither 0 nor 1"},
    {"a face past the vertices", [](auto* b) { PutU32(b, OffsetAfter(*b, "BodyMesh", kFaces + 8), 3); },
     "a face refers to vertex 3 of 3"},
    {"a face material past the materials", [](auto* b) { PutU32(b, OffsetAfter(*b, "BodyMesh", kFaces + 12), 1); },
     "a face has material 1 of 1"},
    {"a skin without bones", [](auto* b) { PutU32(b, OffsetAfter(*b, "skin.png", 1), 0); }, "a skin has no bones"},
    {"a weight past the vertices", [](auto* b) { PutU32(b, OffsetAfter(*b, "Hip_bone", 64 + 4 + 4), 7); },
     "the bone \"Hip_bone\" refers to vertex 7 of 3"},
    {"more keys than the file holds", [](auto* b) { PutU32(b, OffsetAfter(*b, "Walk", 8 + 4 + 8), 1000); },
     "the scale key count 1000 is more than the file holds"},
    {"bytes after the data", [](auto* b) { b->push_back(std::byte{0}); }, "the data ends before the file does"},
};

TEST(MeshFile, ADamagedFileIsRefusedWithWhatIsWrong) {
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.name);
        // Every row starts from an undamaged file, so one row's damage cannot cause the next one's
        // refusal.
        std::vector<std::byte> bytes = SmallFile();
        c.damage(&bytes);
        MeshFileData data;
        std::string why;
        EXPECT_FALSE(ParseMeshFile(bytes, &data, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        // A refused file leaves nothing half read in the output.
        EXPECT_TRUE(data.frames.empty() && data.animations.empty());
    }
}

TEST(MeshFile, EveryTruncationIsRefused) {
    const std::vector<std::byte> whole = SmallFile();
    // Stops one byte short of the whole file, the only length that parses. Each shorter length,
    // zero included, must be refused with some reason, wherever the cut falls.
    for (size_t size = 0; size < whole.size(); ++size) {
        const std::vector<std::byte> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        MeshFileData data;
        std::string why;
        EXPECT_FALSE(ParseMeshFile(cut, &data, &why)) << size << " bytes";
        EXPECT_FALSE(why.empty()) << size << " bytes";
    }
}

TEST(MeshFile, TheLoaderNamesTheFileAndWhatIsWrongWithIt) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir());
    struct Case {
        const char* file;
        std::string content;
        const char* reason;
    };
    std::vector<std::byte> truncated = SmallFile();
    // Half of the file ends inside the material count, which is the reason expected below. Growing
    // SmallData() moves the cut to another field and changes that message.
    truncated.resize(truncated.size() / 2);
    const Case cases[] = {
        {"hero_text.mesh", "xof 0303txt 0032\n", "not a .mesh file"},
        {"hero_cut.mesh", std::string(reinterpret_cast<const char*>(truncated.data()), truncated.size()),
         "the file ends inside the material count"},
        // Told apart by its first bytes, whatever it is called.
        {"hero_cut.x", std::string(reinterpret_cast<const char*>(truncated.data()), truncated.size()),
         "the file ends inside the material count"},
        {"no_such_hero.mesh", "", "the file cannot be opened"},
        {"hero_folder.mesh", "", "not a file"},
    };
    // A folder with the name of a mesh file exists but cannot be read as one, and gets a reason of
    // its own.
    std::filesystem::create_directory(folder / "hero_folder.mesh");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = (folder / c.file).string();
        // Rows without content write nothing: one names a missing file, the other the folder. The
        // temporary stream closes at the end of the statement, so the bytes are on disk before the
        // load.
        if (c.content.size() > 0) std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
        KeepingAllocator allocator;
        Frame* root = nullptr;
        std::shared_ptr<AnimationController> controller;
        std::string error;
        EXPECT_EQ(LoadMeshHierarchy(path, &allocator, &root, &controller, &error), RESULT_FAIL);
        // rfind from position 0 can only match at the very start, so this asks that the message
        // begins with the path before it gives the reason.
        EXPECT_EQ(error.rfind("Cannot load the mesh \"" + path + "\": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(root, nullptr);
        EXPECT_EQ(controller, nullptr);
        EXPECT_EQ(allocator.alive, 0);
        // Removes the file or the empty folder, and does nothing for the file that never existed.
        std::filesystem::remove(path);
    }
}

}  // namespace
}  // namespace astar::front::anim
