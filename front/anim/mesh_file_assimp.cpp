/*
 * Turns an Assimp scene into MeshFileData. The node tree is walked depth first into a flat frame
 * list; the meshes of one node are merged into a single container, whose duplicate vertices are
 * then welded, and each animation's channels become key lists. Faces, bone weights and material
 * indices are all renumbered on the way, so the merge must be complete before the weld. The
 * importer owns the scene, so everything kept is copied out before the reader returns.
 */
#include "anim/mesh_file_assimp.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#include <algorithm>
#include <map>
#include <vector>

namespace astar::front::anim {
namespace {

// Assimp's column-vector matrix -> our row-vector matrix.
Matrix4 FromAssimp(const aiMatrix4x4& m) {
    // Rows and columns swap: a translation, which Assimp holds in m[0][3], m[1][3], m[2][3], lands
    // in out[3][0], out[3][1], out[3][2].
    Matrix4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r][c] = m[c][r];
    return out;
}

// Assimp's quaternion -> ours. Its column-vector matrix is the transpose of
// our row-vector matrix of the same quaternion, so the numbers carry over.
// (A .x rotation key stores the conjugate of the rotation it means; Assimp
// reads it so, and so does the media tool write it.)
Quaternion FromAssimp(const aiQuaternion& q) { return {q.x, q.y, q.z, q.w}; }

// The AI_MATKEY_COLOR macros each expand to the three arguments key, type and index. A colour the
// material lacks comes back as all zeros, alpha included.
ColorValue ReadColor(const aiMaterial& material, const char* key, unsigned type, unsigned index) {
    aiColor4D color(0.0f, 0.0f, 0.0f, 0.0f);
    if (material.Get(key, type, index, color) != AI_SUCCESS) return ColorValue{};
    return {color.r, color.g, color.b, color.a};
}

Material ReadMaterial(const aiMaterial& source) {
    Material material;
    material.diffuse = ReadColor(source, AI_MATKEY_COLOR_DIFFUSE);
    material.ambient = ReadColor(source, AI_MATKEY_COLOR_AMBIENT);
    material.specular = ReadColor(source, AI_MATKEY_COLOR_SPECULAR);
    material.emissive = ReadColor(source, AI_MATKEY_COLOR_EMISSIVE);
    float power = 0.0f;
    if (source.Get(AI_MATKEY_SHININESS, power) == AI_SUCCESS) material.power = power;
    aiString texture;
    if (source.GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS) material.textureFilename = texture.C_Str();
    return material;
}

// Vertices equal in everything (position, normal, texture coordinates, bone
// weights) become one again: Assimp gives each material part its own copies.
void WeldVertices(Mesh* mesh, SkinInfo* skin) {
    // The skin lists vertices per bone, but comparing vertices needs the bones per vertex, so the
    // lists are turned round first. Entries that name a vertex outside the mesh are dropped here.
    const std::uint32_t count = mesh->VertexCount();
    std::vector<std::vector<std::pair<std::uint32_t, float>>> influences(count);
    if (skin) {
        for (std::uint32_t b = 0; b < skin->GetNumBones(); ++b) {
            const Bone& bone = skin->bones[b];
            for (size_t i = 0; i < bone.vertices.size() && i < bone.weights.size(); ++i)
                if (bone.vertices[i] < count) influences[bone.vertices[i]].push_back({b, bone.weights[i]});
        }
    }
    // Each vertex becomes a list of floats compared exactly, with no tolerance. Normals and
    // texture coordinates are either in every key or in none, so the same position in two keys
    // means the same thing.
    std::map<std::vector<float>, std::uint32_t> firstOf;
    std::vector<std::uint32_t> remap(count);
    std::vector<std::uint32_t> kept;
    for (std::uint32_t v = 0; v < count; ++v) {
        std::vector<float> key = {mesh->positions[v].x, mesh->positions[v].y, mesh->positions[v].z};
        if (!mesh->normals.empty()) key.insert(key.end(), {mesh->normals[v].x, mesh->normals[v].y, mesh->normals[v].z});
        if (!mesh->texcoords.empty()) key.insert(key.end(), {mesh->texcoords[v].u, mesh->texcoords[v].v});
        // Bones were visited in ascending order, so sorting matters only where one bone names a
        // vertex more than once: the order of those weights must not keep equal vertices apart.
        std::sort(influences[v].begin(), influences[v].end());
        for (const auto& [bone, weight] : influences[v]) key.insert(key.end(), {static_cast<float>(bone), weight});
        // The next free index is kept.size(), used only if the key is new. For vertices A, B, A
        // this gives kept {0, 1} and remap {0, 1, 0}.
        auto [entry, added] = firstOf.try_emplace(std::move(key), static_cast<std::uint32_t>(kept.size()));
        if (added) kept.push_back(v);
        remap[v] = entry->second;
    }
    if (kept.size() == count) return;
    Mesh welded;
    for (std::uint32_t v : kept) {
        welded.positions.push_back(mesh->positions[v]);
        if (!mesh->normals.empty()) welded.normals.push_back(mesh->normals[v]);
        if (!mesh->texcoords.empty()) welded.texcoords.push_back(mesh->texcoords[v]);
    }
    // Faces keep their number and order, only their vertex indices change, so the per-face
    // attributes can be moved over as they are.
    for (std::uint32_t index : mesh->indices) welded.indices.push_back(remap[index]);
    welded.attributes = std::move(mesh->attributes);
    *mesh = std::move(welded);
    if (!skin) return;
    // The bone lists still hold old vertex indices, so they are emptied and refilled from the kept
    // vertices; names and offsets stay.
    for (Bone& bone : skin->bones) {
        bone.vertices.clear();
        bone.weights.clear();
    }
    // Here k is the new vertex index and kept[k] the old one, under which the influences are
    // stored.
    for (std::uint32_t k = 0; k < kept.size(); ++k) {
        for (const auto& [bone, weight] : influences[kept[k]]) {
            skin->bones[bone].vertices.push_back(k);
            skin->bones[bone].weights.push_back(weight);
        }
    }
}

// Merges the node's meshes into one, with a material index per face. `out` is expected to be
// empty, since new vertices are appended to its mesh.
void ReadMeshContainer(const aiScene& scene, const aiNode& node, MeshFileContainer* out) {
    auto mesh = &out->mesh;
    std::vector<unsigned> sceneMaterials;        // local material index -> scene material
    std::map<std::string, Bone> bonesByName;     // merged over the node's meshes
    std::vector<std::string> boneOrder;
    // Normals and texture coordinates must be one per position or absent. If one of the node's
    // meshes lacks them, they are left out for all, which has to be known before the first vertex
    // is copied.
    bool allNormals = true, allTexcoords = true;
    std::string meshName;
    for (unsigned m = 0; m < node.mNumMeshes; ++m) {
        const aiMesh* source = scene.mMeshes[node.mMeshes[m]];
        allNormals = allNormals && source->HasNormals();
        allTexcoords = allTexcoords && source->HasTextureCoords(0);
    }
    for (unsigned m = 0; m < node.mNumMeshes; ++m) {
        const aiMesh* source = scene.mMeshes[node.mMeshes[m]];
        if (meshName.empty()) meshName = source->mName.C_Str();
        // Face and bone indices count from the start of their own mesh. After a first mesh of 4
        // vertices the base is 4, and index 2 of the second mesh becomes 6.
        const std::uint32_t base = mesh->VertexCount();
        // Attributes number the materials in order of first use within this node: scene materials
        // 5, 2, 5 give attributes 0, 1, 0.
        std::uint32_t attribute = 0;
        while (attribute < sceneMaterials.size() && sceneMaterials[attribute] != source->mMaterialIndex) ++attribute;
        if (attribute == sceneMaterials.size()) sceneMaterials.push_back(source->mMaterialIndex);
        for (unsigned v = 0; v < source->mNumVertices; ++v) {
            mesh->positions.push_back({source->mVertices[v].x, source->mVertices[v].y, source->mVertices[v].z});
            if (allNormals)
                mesh->normals.push_back({source->mNormals[v].x, source->mNormals[v].y, source->mNormals[v].z});
            if (allTexcoords)
                mesh->texcoords.push_back({source->mTextureCoords[0][v].x, source->mTextureCoords[0][v].y});
        }
        for (unsigned f = 0; f < source->mNumFaces; ++f) {
            const aiFace& face = source->mFaces[f];
            if (face.mNumIndices != 3) continue;  // points and lines are not drawn
            for (unsigned k = 0; k < 3; ++k) mesh->indices.push_back(base + face.mIndices[k]);
            mesh->attributes.push_back(attribute);
        }
        for (unsigned b = 0; b < source->mNumBones; ++b) {
            const aiBone* bone = source->mBones[b];
            const std::string boneName = bone->mName.C_Str();
            // A bone that several meshes share is kept once: its weights are gathered from all of
            // them, and the offset of the first one stands.
            auto [entry, added] = bonesByName.try_emplace(boneName);
            if (added) {
                boneOrder.push_back(boneName);
                entry->second.name = boneName;
                entry->second.offset = FromAssimp(bone->mOffsetMatrix);
            }
            for (unsigned w = 0; w < bone->mNumWeights; ++w) {
                entry->second.vertices.push_back(base + bone->mWeights[w].mVertexId);
                entry->second.weights.push_back(bone->mWeights[w].mWeight);
            }
        }
    }
    if (!boneOrder.empty()) {
        // Bones go out in the order they first appeared, not in the map's alphabetical order.
        // Without bones the skin stays unset, which means not skinned.
        SkinInfo& skin = out->skin.emplace();
        for (const std::string& name : boneOrder) skin.bones.push_back(std::move(bonesByName[name]));
    }
    WeldVertices(mesh, out->skin ? &*out->skin : nullptr);
    for (unsigned index : sceneMaterials)
        if (index < scene.mNumMaterials) out->materials.push_back(ReadMaterial(*scene.mMaterials[index]));
    out->name = meshName;
}

// Depth first, a node before its children: the order the hierarchy is made in.
void ReadFrames(const aiScene& scene, const aiNode& node, std::uint32_t parent, MeshFileData* data) {
    // The index is kept because the recursion appends to data->frames and may move its elements.
    // `frame` is therefore not used after the first child is read, and children get their parent
    // by number.
    const std::uint32_t index = static_cast<std::uint32_t>(data->frames.size());
    MeshFileFrame& frame = data->frames.emplace_back();
    frame.name = node.mName.C_Str();
    frame.transform = FromAssimp(node.mTransformation);
    frame.parent = parent;
    if (node.mNumMeshes > 0) ReadMeshContainer(scene, node, &data->frames[index].container.emplace());
    for (unsigned i = 0; i < node.mNumChildren; ++i) ReadFrames(scene, *node.mChildren[i], index, data);
}

// Each channel becomes one BoneAnimation under its node's name. Key times stay in ticks, narrowed
// from double to float; nothing is converted to seconds here.
MeshFileAnimation ReadAnimation(const aiAnimation& source) {
    std::vector<BoneAnimation> animations;
    for (unsigned c = 0; c < source.mNumChannels; ++c) {
        const aiNodeAnim& channel = *source.mChannels[c];
        BoneAnimation animation;
        animation.name = channel.mNodeName.C_Str();
        for (unsigned k = 0; k < channel.mNumScalingKeys; ++k) {
            const aiVectorKey& key = channel.mScalingKeys[k];
            animation.scaleKeys.push_back({static_cast<float>(key.mTime), {key.mValue.x, key.mValue.y, key.mValue.z}});
        }
        for (unsigned k = 0; k < channel.mNumRotationKeys; ++k) {
            const aiQuatKey& key = channel.mRotationKeys[k];
            animation.rotationKeys.push_back({static_cast<float>(key.mTime), FromAssimp(key.mValue)});
        }
        for (unsigned k = 0; k < channel.mNumPositionKeys; ++k) {
            const aiVectorKey& key = channel.mPositionKeys[k];
            animation.translationKeys.push_back(
                {static_cast<float>(key.mTime), {key.mValue.x, key.mValue.y, key.mValue.z}});
        }
        animations.push_back(std::move(animation));
    }
    return {source.mName.C_Str(), source.mTicksPerSecond, std::move(animations)};
}

}  // namespace

// Both `data` and `why` must be valid pointers: `why` is written without a null check on failure.
bool ReadMeshFileDataWithAssimp(const std::string& path, MeshFileData* data, std::string* why) {
    *data = {};
    Assimp::Importer importer;
    // Assimp works in a right-handed frame with counter-clockwise faces; ConvertToLeftHanded
    // brings back the left-handed axes, the clockwise winding and v running down. Triangulate
    // splits larger polygons, so that only points and lines are left for the face loop to skip.
    const aiScene* scene = importer.ReadFile(
        path, aiProcess_ConvertToLeftHanded | aiProcess_Triangulate | aiProcess_JoinIdenticalVertices);
    if (scene == nullptr) {
        *why = importer.GetErrorString();
        return false;
    }
    // Assimp can return a scene and still flag it as incomplete, so a non-null pointer alone is
    // not enough.
    if ((scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0 || scene->mRootNode == nullptr) {
        *why = "the file holds no complete scene";
        return false;
    }
    ReadFrames(*scene, *scene->mRootNode, kNoParentFrame, data);
    for (unsigned a = 0; a < scene->mNumAnimations; ++a) data->animations.push_back(ReadAnimation(*scene->mAnimations[a]));
    return true;
}

}  // namespace astar::front::anim
