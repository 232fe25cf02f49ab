#pragma once
// Everything a character needs, faked where it meets the renderer and audio:
// a troupe over the fake backend, the allocator, the shell's character list
// and sound manager, and a game object with a Body.

#include <memory>
#include <string>
#include <vector>

#include "anim/tiny.h"
#include "anim/troupe.h"
#include "anim/troupe_allocate_hierarchy.h"
#include "anim_fakes.h"
#include "world/game_object.h"

namespace astar::front::anim::testing {

// The character the media tool makes for the build (skipped where it is missing).
inline std::string MadeMeshPath() { return std::string(ASTAR_MEDIA_DIR) + "/tiny_4anim.x"; }

struct MessageBoxCall {
    std::string text;
    std::string caption;
};

class CharacterRig {
public:
    CharacterRig()
        : troupe(DataSearch(), [this](const std::string& text, const std::string& caption) {
              messageBoxes.push_back({text, caption});
          }) {
        soundManager.device = &soundDevice;
        soundManager.findMedia = DataSearch();
    }

    ResultCode SetupTroupe(const std::string& meshPath = DataPath("character.x")) {
        allocator.Bind(&troupe);
        const ResultCode result = troupe.Setup(&backend, meshPath, "Troupe.fx", &allocator);
        troupe.SetSkinningTechnique("Skinning20");
        return result;
    }

    // A game object with a Body at `position`, facing +x.
    std::unique_ptr<GameObject> MakeObject(const char* name = "Hero1", Vector3 position = {0.5f, 0.0f, 0.5f}) {
        auto object = std::make_unique<GameObject>(nextId++, 8, name);
        object->CreateBody(100, position);
        return object;
    }

    // The fake renderer and audio come first: the troupe releases into them.
    FakeBackend backend;
    FakeSoundDevice soundDevice;
    std::vector<MessageBoxCall> messageBoxes;
    CTroupe troupe;
    CTroupeAllocateHierarchy allocator;
    std::vector<CTiny*> characters;
    SoundManager soundManager;
    std::uint32_t nextId = 2;
};

// Which track, seen from the controller, and its state.
inline TrackDesc TrackOf(const CTiny& tiny, std::uint32_t track) {
    TrackDesc desc;
    tiny.GetController()->GetTrackDesc(track, &desc);
    return desc;
}

inline std::string TrackSetName(const CTiny& tiny, std::uint32_t track) {
    const AnimationSet* set = tiny.GetController()->GetTrackAnimationSet(track);
    return set ? set->GetName() : std::string();
}

}  // namespace astar::front::anim::testing
