#pragma once
// The demo's characters: the shared skinned mesh (the troupe) on the GL
// skinning backend, the list of character models, the footstep sounds over
// SDL audio and the model factory the World uses for the hero. DemoApp calls
// these from its device callbacks:
//
//   reset: Reset(...)   troupe set up, skinning technique chosen
//          world.RestoreDeviceObjects; world.Initialize(Factory(), time)
//   frame: SetFrameParameters(viewProjection, light, height) before the world renders
//   lost:  Lost()       every character saves its animation, troupe cleaned up
//   exit:  ReleaseSounds() after the main loop, before the framework shuts SDL down
//
// The cast must outlive the World: the models point at the troupe, the list
// and the sounds.

#include <memory>
#include <string>
#include <vector>

#include "anim/sound.h"
#include "anim/tiny.h"
#include "anim/troupe.h"
#include "core/vector.h"
#include "platform/result.h"
#include "world/game_object.h"

namespace astar::front {

namespace audio {
class SdlSoundDevice;
}
namespace anim {
class SkinningBackend;
}

class MediaSearch;

class CharacterCast {
public:
    // meshFile: the --mesh file, or empty for "tiny_4anim.x" from the media.
    CharacterCast(const MediaSearch& media, std::string meshFile);
    ~CharacterCast();
    CharacterCast(const CharacterCast&) = delete;
    CharacterCast& operator=(const CharacterCast&) = delete;

    // Sets the troupe up with the current GL context. A failure has been
    // traced (message box unless switched off, and standard error).
    Result Reset();
    // Saves every character's animation and frees the troupe's GL objects.
    void Lost();
    // "g_mViewProj" and "lhtDir" on the troupe's effect, and the view the
    // characters' level of detail is chosen by; false when set up and a
    // parameter could not be set.
    bool SetFrameParameters(const Matrix4& viewProjection, const Vector3& lightDirection, int viewportHeight);
    // Full: every draw takes the whole mesh; else the coarser levels as the
    // characters' size on screen allows (anim/skin_detail.h).
    void SetFullDetail(bool full) { m_fullDetail = full; }
    // The footstep sounds, then the sound device; before SDL shuts down.
    void ReleaseSounds();

    const ModelFactory& Factory() const { return m_factory; }
    const std::vector<anim::CTiny*>& Characters() const { return m_characters; }
    anim::CTroupe& Troupe() { return *m_troupe; }

private:
    const MediaSearch& m_media;
    std::string m_meshFile;
    std::unique_ptr<audio::SdlSoundDevice> m_soundDevice;
    anim::SoundManager m_sounds;
    std::vector<anim::CTiny*> m_characters;  // g_Characters; not owning
    std::unique_ptr<anim::SkinningBackend> m_backend;
    std::unique_ptr<anim::CTroupe> m_troupe;  // g_Troupe
    bool m_fullDetail = false;
    ModelFactory m_factory;
    bool m_untexturedReported = false;  // "names no texture" is logged once, not at every reset
};

}  // namespace astar::front
