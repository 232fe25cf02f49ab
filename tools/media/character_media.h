#pragma once
// The character's media as a whole: the skinned, animated mesh
// "tiny_4anim.x", its texture "tiny_skin.png" and the footsteps
// "footfall00.wav" and "footfall01.wav", each as the exact bytes of its file.

#include <string>
#include <vector>

#include "character_animation.h"
#include "character_mesh.h"
#include "character_texture.h"

namespace astar::media {

constexpr const char* kCharacterMeshFile = "tiny_4anim.x";
constexpr const char* kCharacterTextureFile = "tiny_skin.png";
constexpr const char* kFootstepFiles[2] = {"footfall00.wav", "footfall01.wav"};

struct CharacterModel {
    CharacterMesh mesh;
    double boundingRadius = 0;  // of the bind pose, as the program measures it
    std::vector<Clip> clips;    // "Loiter", "Walk", "Jog"
    Image skin;
};

CharacterModel BuildCharacterModel();

struct MediaFile {
    std::string name;   // file name in the media folder
    std::string bytes;  // its whole content
};

// Every file the character needs, in a fixed order.
std::vector<MediaFile> CharacterMediaFiles(const CharacterModel& model);

// Writes files into a folder (made when missing); false with the reason.
bool WriteMediaFiles(const std::string& folder, const std::vector<MediaFile>& files, std::string* error);

}  // namespace astar::media
