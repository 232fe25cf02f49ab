/*
 * Reads a character file through Assimp and evaluates its animation sets in the file's own frame.
 * The importer owns the scene, so the scene, node and animation pointers handed out last only as
 * long as their LoadedCharacter. LocalAt samples one node relative to its parent, while WorldAt
 * walks the whole tree and multiplies the matrices down from the root. Both turn seconds into
 * ticks, sample through SampleChannel and fall back to the node's bind transform when the set has
 * no channel for it.
 */
#include "loaded_character.h"

#include <assimp/postprocess.h>

#include <functional>

namespace astar::media::test {

Rigid FromAssimp(const aiMatrix4x4& a) {
    // C = S A S: negate the z row and the z column (the zz element twice).
    const double sign[3] = {1, 1, -1};
    double c[3][3];
    const double m[3][3] = {{a.a1, a.a2, a.a3}, {a.b1, a.b2, a.b3}, {a.c1, a.c2, a.c3}};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) c[r][k] = m[r][k] * sign[r] * sign[k];
    // The helper takes columns, so c is read downwards. Scale is not split off: the 3x3 part must
    // be a pure rotation.
    const Quat q = FromColumns({c[0][0], c[1][0], c[2][0]}, {c[0][1], c[1][1], c[2][1]}, {c[0][2], c[1][2], c[2][2]});
    return {q, {a.a4, a.b4, -a.c4}};
}

std::unique_ptr<LoadedCharacter> LoadedCharacter::Read(const std::string& bytes, std::string* error) {
    auto loaded = std::make_unique<LoadedCharacter>();
    // Bytes in memory have no file name, so the last argument gives Assimp the extension by which
    // it picks its reader.
    loaded->scene_ = loaded->importer_.ReadFileFromMemory(bytes.data(), bytes.size(), aiProcess_ValidateDataStructure, "x");
    if (!loaded->scene_) {
        // The text is copied out before the return destroys the importer that holds it.
        if (error) *error = loaded->importer_.GetErrorString();
        return nullptr;
    }
    return loaded;
}

const aiAnimation* LoadedCharacter::Animation(const std::string& name) const {
    for (unsigned i = 0; i < scene_->mNumAnimations; ++i)
        if (name == scene_->mAnimations[i]->mName.C_Str()) return scene_->mAnimations[i];
    return nullptr;
}

Rigid LoadedCharacter::BindLocal(const aiNode* node) const { return FromAssimp(node->mTransformation); }

namespace {

// Index of the last key at or before the time: with keys at 0, 10 and 20, ticks 10 gives 1 and
// ticks 25 gives 2.
template <typename Key>
size_t KeyBefore(const Key* keys, unsigned count, double ticks) {
    size_t k = 0;
    while (k + 1 < count && keys[k + 1].mTime <= ticks) ++k;
    return k;
}

// Position and rotation keys may have different times, so each track is searched on its own. Every
// track needs at least one key, because the first is read unconditionally; scale uses only that
// one.
aiMatrix4x4 SampleChannel(const aiNodeAnim& ch, double ticks) {
    aiVector3D position = ch.mPositionKeys[0].mValue;
    if (ch.mNumPositionKeys > 1) {
        const size_t k = KeyBefore(ch.mPositionKeys, ch.mNumPositionKeys, ticks);
        // At the last key n equals k, the times are equal and f becomes 0, so the last value is
        // held without dividing by zero.
        const size_t n = std::min<size_t>(k + 1, ch.mNumPositionKeys - 1);
        const double t0 = ch.mPositionKeys[k].mTime, t1 = ch.mPositionKeys[n].mTime;
        const float f = t1 > t0 ? static_cast<float>((ticks - t0) / (t1 - t0)) : 0.0f;
        position = ch.mPositionKeys[k].mValue + (ch.mPositionKeys[n].mValue - ch.mPositionKeys[k].mValue) * f;
    }
    aiQuaternion rotation = ch.mRotationKeys[0].mValue;
    if (ch.mNumRotationKeys > 1) {
        const size_t k = KeyBefore(ch.mRotationKeys, ch.mNumRotationKeys, ticks);
        const size_t n = std::min<size_t>(k + 1, ch.mNumRotationKeys - 1);
        const double t0 = ch.mRotationKeys[k].mTime, t1 = ch.mRotationKeys[n].mTime;
        const float f = t1 > t0 ? static_cast<float>((ticks - t0) / (t1 - t0)) : 0.0f;
        aiQuaternion::Interpolate(rotation, ch.mRotationKeys[k].mValue, ch.mRotationKeys[n].mValue, f);
    }
    aiVector3D scale = ch.mScalingKeys[0].mValue;
    aiMatrix4x4 m(aiMatrix4x4(scale, rotation, position));
    return m;
}

}  // namespace

Rigid LoadedCharacter::LocalAt(const aiAnimation& set, const std::string& node, double seconds) const {
    const double ticks = seconds * set.mTicksPerSecond;
    for (unsigned c = 0; c < set.mNumChannels; ++c)
        if (node == set.mChannels[c]->mNodeName.C_Str()) return FromAssimp(SampleChannel(*set.mChannels[c], ticks));
    // The node must exist in the scene here, since its transform is read straight away.
    return BindLocal(Node(node));
}

std::map<std::string, Rigid> LoadedCharacter::WorldAt(const aiAnimation& set, double seconds) const {
    const double ticks = seconds * set.mTicksPerSecond;
    std::map<std::string, const aiNodeAnim*> channels;
    for (unsigned c = 0; c < set.mNumChannels; ++c) channels[set.mChannels[c]->mNodeName.C_Str()] = set.mChannels[c];
    std::map<std::string, Rigid> world;
    std::function<void(const aiNode*, const aiMatrix4x4&)> walk = [&](const aiNode* node, const aiMatrix4x4& parent) {
        const auto it = channels.find(node->mName.C_Str());
        const aiMatrix4x4 local = it != channels.end() ? SampleChannel(*it->second, ticks) : node->mTransformation;
        const aiMatrix4x4 here = parent * local;
        // Products stay in Assimp's frame and only the stored result is converted; mirroring twice
        // cancels out, so this equals multiplying converted transforms. Nodes with the same name
        // share one entry, the last visited.
        world[node->mName.C_Str()] = FromAssimp(here);
        for (unsigned i = 0; i < node->mNumChildren; ++i) walk(node->mChildren[i], here);
    };
    walk(scene_->mRootNode, aiMatrix4x4());
    return world;
}

}  // namespace astar::media::test
