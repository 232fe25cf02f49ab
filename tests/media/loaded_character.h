#pragma once
// The character file as Assimp reads it, with Assimp's conversions undone so
// that tests compare against the file's own left-handed data: Assimp mirrors
// z (p -> S p, M -> S M S with S = diag(1, 1, -1)), turns the row-vector
// matrices into column-vector ones, flips v to 1 - v and reverses the winding.

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "character_math.h"

namespace astar::media::test {

class LoadedCharacter {
public:
    // Reads .x bytes; null with Assimp's error text when it fails.
    static std::unique_ptr<LoadedCharacter> Read(const std::string& bytes, std::string* error);

    const aiScene& Scene() const { return *scene_; }
    const aiAnimation* Animation(const std::string& name) const;
    const aiNode* Node(const std::string& name) const { return scene_->mRootNode->FindNode(name.c_str()); }

    // A node's local transform in the file's frame (the bind pose's one).
    Rigid BindLocal(const aiNode* node) const;
    // World transforms of every node at a time of a set, sampling its keys
    // the way a player does (linear positions, spherical rotations), in the
    // file's frame.
    std::map<std::string, Rigid> WorldAt(const aiAnimation& set, double seconds) const;
    // A node's local transform from its channel at that time, file's frame.
    Rigid LocalAt(const aiAnimation& set, const std::string& node, double seconds) const;

private:
    Assimp::Importer importer_;
    const aiScene* scene_ = nullptr;
};

// Assimp's column-vector matrix in its mirrored frame -> rigid transform in
// the file's frame.
Rigid FromAssimp(const aiMatrix4x4& m);

}  // namespace astar::media::test
