// The .x file as the program reads it through Assimp: skinned mesh, sets,
// weights, texture coordinates, and the same rig and motion as the tool's.

#include <assimp/postprocess.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "character_rig.h"
#include "character_xfile.h"
#include "shared_model.h"

namespace astar::media {
namespace {

using test::CallbackFootfalls;
using test::ClipNamed;
using test::File;
using test::Loaded;
using test::Model;

const aiMesh& TheMesh() { return *Loaded().Scene().mMeshes[0]; }

double AngleBetween(Quat a, Quat b) { return 2 * std::acos(std::min(1.0, std::abs(Dot(Normalize(a), Normalize(b))))); }

// Whether the tool's mesh has a vertex with this position, texture
// coordinate and normal (to the precision of the file).
bool HasVertex(Vec3 position, double u, double v, Vec3 normal) {
    using Cell = std::tuple<long, long, long>;
    auto cell = [](Vec3 p) { return Cell{std::lround(p.x * 200), std::lround(p.y * 200), std::lround(p.z * 200)}; };
    const CharacterMesh& m = Model().mesh;
    static const std::map<Cell, std::vector<size_t>> grid = [&] {
        std::map<Cell, std::vector<size_t>> g;
        for (size_t i = 0; i < m.positions.size(); ++i) g[cell(m.positions[i])].push_back(i);
        return g;
    }();
    const Cell c = cell(position);
    for (long dx = -1; dx <= 1; ++dx)
        for (long dy = -1; dy <= 1; ++dy)
            for (long dz = -1; dz <= 1; ++dz) {
                const auto it = grid.find({std::get<0>(c) + dx, std::get<1>(c) + dy, std::get<2>(c) + dz});
                if (it == grid.end()) continue;
                for (size_t o : it->second)
                    if (Length(m.positions[o] - position) < 2e-6 && std::abs(m.uvs[o][0] - u) < 2e-6 &&
                        std::abs(m.uvs[o][1] - v) < 2e-6 && Length(m.normals[o] - normal) < 2e-6)
                        return true;
            }
    return false;
}

TEST(CharacterXFile, IsATextXFile) {
    EXPECT_EQ(File(kCharacterMeshFile).bytes.rfind("xof 0303txt 0032\n", 0), 0u);
}

TEST(CharacterXFile, ReadsAsOneSkinnedTexturedMeshWithTheWholeSkeleton) {
    const aiScene& scene = Loaded().Scene();
    ASSERT_EQ(scene.mNumMeshes, 1u);
    const aiMesh& mesh = TheMesh();
    EXPECT_GE(mesh.mNumBones, 15u);
    EXPECT_EQ(mesh.mNumBones, static_cast<unsigned>(kBoneCount));
    EXPECT_TRUE(mesh.HasNormals());
    EXPECT_TRUE(mesh.HasTextureCoords(0));
    EXPECT_EQ(mesh.mNumFaces, Model().mesh.triangles.size());
    for (unsigned b = 0; b < mesh.mNumBones; ++b)
        EXPECT_NE(Loaded().Node(mesh.mBones[b]->mName.C_Str()), nullptr) << mesh.mBones[b]->mName.C_Str();
    aiString texture;
    ASSERT_EQ(scene.mMaterials[mesh.mMaterialIndex]->GetTexture(aiTextureType_DIFFUSE, 0, &texture), AI_SUCCESS);
    EXPECT_STREQ(texture.C_Str(), kCharacterTextureFile);
}

TEST(CharacterXFile, GivesEveryVertexWeightsSummingToOne) {
    const aiMesh& mesh = TheMesh();
    std::vector<double> sum(mesh.mNumVertices, 0);
    std::vector<int> count(mesh.mNumVertices, 0);
    for (unsigned b = 0; b < mesh.mNumBones; ++b)
        for (unsigned w = 0; w < mesh.mBones[b]->mNumWeights; ++w) {
            sum[mesh.mBones[b]->mWeights[w].mVertexId] += mesh.mBones[b]->mWeights[w].mWeight;
            ++count[mesh.mBones[b]->mWeights[w].mVertexId];
        }
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        ASSERT_NEAR(sum[v], 1, 2e-6) << v;
        ASSERT_LE(count[v], 4) << v;
    }
}

TEST(CharacterXFile, HasTheThreeSetsWithTheirPeriods) {
    const aiScene& scene = Loaded().Scene();
    ASSERT_EQ(scene.mNumAnimations, 3u);
    for (const Clip& clip : Model().clips) {
        const aiAnimation* set = Loaded().Animation(clip.name);
        ASSERT_NE(set, nullptr) << clip.name;
        EXPECT_EQ(set->mTicksPerSecond, kTicksPerSecond);
        EXPECT_NEAR(set->mDuration / set->mTicksPerSecond, clip.period, 1e-12) << clip.name;
        // Every frame is animated, so no frame keeps a stale matrix.
        std::set<std::string> animated;
        for (unsigned c = 0; c < set->mNumChannels; ++c) animated.insert(set->mChannels[c]->mNodeName.C_Str());
        EXPECT_TRUE(animated.count(kSceneRootFrame));
        EXPECT_TRUE(animated.count(kMeshFrame));
        for (const BoneInfo& b : Skeleton()) EXPECT_TRUE(animated.count(b.name)) << clip.name << " " << b.name;
    }
}

TEST(CharacterXFile, KeepsPositionsNormalsAndTextureCoordinatesThroughAssimp) {
    // Assimp mirrors z and flips v; undone, each vertex is one of ours.
    const aiMesh& mesh = TheMesh();
    for (unsigned v = 0; v < mesh.mNumVertices; v += 7) {
        const aiVector3D p = mesh.mVertices[v], n = mesh.mNormals[v], t = mesh.mTextureCoords[0][v];
        ASSERT_TRUE(HasVertex({p.x, p.y, -p.z}, t.x, 1 - t.y, {n.x, n.y, -n.z})) << v;
    }
}

TEST(CharacterXFile, ReadsWithAWindingThatAgreesWithItsNormals) {
    // After Assimp's own conversion the faces are counter-clockwise around
    // their normals, as a right-handed renderer expects.
    const aiMesh& mesh = TheMesh();
    int disagreeing = 0;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        const aiVector3D a = mesh.mVertices[face.mIndices[0]], b = mesh.mVertices[face.mIndices[1]],
                         c = mesh.mVertices[face.mIndices[2]];
        const aiVector3D n = mesh.mNormals[face.mIndices[0]] + mesh.mNormals[face.mIndices[1]] + mesh.mNormals[face.mIndices[2]];
        if (((b - a) ^ (c - a)) * n <= 0) ++disagreeing;
    }
    EXPECT_EQ(disagreeing, 0);
}

TEST(CharacterXFile, ReadsTheBindPoseAndTheOffsetMatricesOfTheRig) {
    for (int b = 0; b < kBoneCount; ++b) {
        const aiNode* node = Loaded().Node(Skeleton()[static_cast<size_t>(b)].name);
        ASSERT_NE(node, nullptr);
        const Rigid local = Loaded().BindLocal(node);
        EXPECT_NEAR(Length(local.translation - BindLocalTranslation(b)), 0, 1e-6);
        EXPECT_NEAR(AngleBetween(local.rotation, Quat{}), 0, 1e-6);
    }
    const aiMesh& mesh = TheMesh();
    for (unsigned i = 0; i < mesh.mNumBones; ++i) {
        const Rigid offset = test::FromAssimp(mesh.mBones[i]->mOffsetMatrix);
        const std::string name = mesh.mBones[i]->mName.C_Str();
        for (const BoneInfo& b : Skeleton())
            if (name == b.name) {
                EXPECT_NEAR(Length(offset.translation + b.bindOrigin), 0, 1e-6) << name;
            }
    }
}

TEST(CharacterXFile, ReadsRotationKeysAsTheSameMatricesAsTheRig) {
    // The quaternion convention of the keys round-trips: Assimp's local
    // matrices at every key equal the tool's poses, rotations about every axis.
    for (const Clip& clip : Model().clips) {
        const aiAnimation* set = Loaded().Animation(clip.name);
        ASSERT_NE(set, nullptr);
        double worstAngle = 0, worstMove = 0;
        for (size_t k = 0; k < clip.keys.size(); k += 3) {
            const double t = TicksToSeconds(static_cast<int>(k) * clip.keyTicks);
            for (int b = 0; b < kBoneCount; ++b) {
                const Rigid read = Loaded().LocalAt(*set, Skeleton()[static_cast<size_t>(b)].name, t);
                const Rigid& made = clip.keys[k].local[static_cast<size_t>(b)];
                worstAngle = std::max(worstAngle, AngleBetween(read.rotation, made.rotation));
                worstMove = std::max(worstMove, Length(read.translation - made.translation));
            }
        }
        EXPECT_LT(worstAngle, 1e-5) << clip.name;
        EXPECT_LT(worstMove, 1e-5) << clip.name;
    }
}

TEST(CharacterXFile, WritesTheConjugateQuaternionOfTheRowMatrix) {
    // A quarter turn that takes the forward axis to the left: the key stores
    // the quaternion whose column-vector matrix is the row-vector matrix.
    const Quat turn = YawLeft(kPi / 2);
    const Quat stored = FileQuaternion(turn);
    const Mat3 column = ToMatrix(stored);
    const RowMatrix row = ToRowMatrix({turn, {}});
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(column[static_cast<size_t>(r)][static_cast<size_t>(c)], row[static_cast<size_t>(r * 4 + c)], 1e-12);
}

class CharacterXFileMotion : public testing::TestWithParam<const char*> {};

TEST_P(CharacterXFileMotion, PutsTheAnnouncedFootOnTheFloorAtEachCallbackKey) {
    const Clip& clip = ClipNamed(GetParam());
    const aiAnimation* set = Loaded().Animation(GetParam());
    ASSERT_NE(set, nullptr);
    const double period = set->mDuration / set->mTicksPerSecond;
    for (const auto& fall : CallbackFootfalls(clip)) {
        const auto world = Loaded().WorldAt(*set, fall.time);
        const char* foot = fall.foot == 0 ? "L_Foot" : "R_Foot";
        EXPECT_NEAR(world.at(foot).translation.z, 0, 1e-5) << GetParam() << " t=" << fall.time;
        EXPECT_LE(fall.time, period);
    }
}

TEST_P(CharacterXFileMotion, KeepsThePlantedHeelStillBetweenKeysAtTheGroundSpeed) {
    // Played back with the keys' interpolation while the character moves at
    // the ground speed, the heel just after a footfall stays where it landed.
    const Clip& clip = ClipNamed(GetParam());
    const aiAnimation* set = Loaded().Animation(GetParam());
    ASSERT_NE(set, nullptr);
    const double speed = (clip.name == "Walk" ? WalkGait : JogGait)(Model().boundingRadius).groundSpeed;
    const double planted = clip.name == "Walk" ? 0.35 : 0.09;  // seconds of heel contact checked
    for (const auto& fall : CallbackFootfalls(clip)) {
        const char* foot = fall.foot == 0 ? "L_Foot" : "R_Foot";
        const Vec3 landed = Loaded().WorldAt(*set, fall.time).at(foot).translation + kForward * (speed * fall.time);
        for (double dt = 0.005; dt < planted; dt += 0.005) {
            const double t = fall.time + dt;
            const Vec3 heel = Loaded().WorldAt(*set, t).at(foot).translation + kForward * (speed * t);
            EXPECT_LT(Length(heel - landed), 0.003) << GetParam() << " t=" << t;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, CharacterXFileMotion, testing::Values("Walk", "Jog"));

}  // namespace
}  // namespace astar::media

namespace astar::media {
namespace {

TEST(CharacterXFile, ComesBackAsTheFilesOwnDataWithAssimpsLeftHandedFlags) {
    // aiProcess_ConvertToLeftHanded undoes the X importer's conversions:
    // positions, texture coordinates and winding come back as written, and
    // each node matrix is the transpose of the file's row-vector matrix.
    Assimp::Importer importer;
    const std::string& bytes = File(kCharacterMeshFile).bytes;
    const aiScene* scene = importer.ReadFileFromMemory(
        bytes.data(), bytes.size(), aiProcess_ConvertToLeftHanded | aiProcess_JoinIdenticalVertices, "x");
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    const aiMesh& mesh = *scene->mMeshes[0];
    const CharacterMesh& ours = Model().mesh;
    // Joined again, about as many vertices as written (a few duplicates at the poles merge).
    EXPECT_LE(mesh.mNumVertices, ours.positions.size());
    EXPECT_GT(mesh.mNumVertices, ours.positions.size() * 99 / 100);
    int outwards = 0;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        const aiVector3D a = mesh.mVertices[face.mIndices[0]], b = mesh.mVertices[face.mIndices[1]],
                         c = mesh.mVertices[face.mIndices[2]];
        const aiVector3D n = mesh.mNormals[face.mIndices[0]];
        if (((b - a) ^ (c - a)) * n > 0) ++outwards;
    }
    EXPECT_EQ(outwards, static_cast<int>(mesh.mNumFaces)) << "(b - a) x (c - a) points out, as in the file";
    for (unsigned v = 0; v < mesh.mNumVertices; v += 11) {
        const aiVector3D p = mesh.mVertices[v], n = mesh.mNormals[v], t = mesh.mTextureCoords[0][v];
        ASSERT_TRUE(HasVertex({p.x, p.y, p.z}, t.x, t.y, {n.x, n.y, n.z})) << v;
    }
    const aiNode* thigh = scene->mRootNode->FindNode("L_Thigh");
    ASSERT_NE(thigh, nullptr);
    const Vec3 t = BindLocalTranslation(kLeftThigh);
    EXPECT_NEAR(thigh->mTransformation.a4, t.x, 1e-6);
    EXPECT_NEAR(thigh->mTransformation.b4, t.y, 1e-6);
    EXPECT_NEAR(thigh->mTransformation.c4, t.z, 1e-6);
    // The shoe tip lies ahead (-y) and the head on top (+z), as authored.
    float lowestY = 1, highestZ = 0;
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        lowestY = std::min(lowestY, mesh.mVertices[v].y);
        highestZ = std::max(highestZ, mesh.mVertices[v].z);
    }
    EXPECT_LT(lowestY, -0.18f);
    EXPECT_GT(highestZ, 1.75f);
}

}  // namespace
}  // namespace astar::media
