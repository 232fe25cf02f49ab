#include "demo/character_cast.h"

#include <filesystem>

#include "anim/mesh_loader.h"
#include "anim/troupe_allocate_hierarchy.h"
#include "anim/tiny_model_factory.h"
#include "audio/sdl_sound_device.h"
#include "core/debug_output.h"
#include "platform/error_trace.h"
#include "platform/media_search.h"
#include "render/skin_backend.h"

namespace astar::front {
namespace {

constexpr const char* kMeshFile = anim::kDefaultCharacterMesh;
constexpr const char* kEffectFile = "Troupe.fx";

// Joins the searched folders for an error text; an empty entry stands for the working directory,
// so "media" and "" give "media, the working directory".
std::string FolderList(const MediaSearch& media) {
    std::string list;
    for (const std::string& folder : media.Folders()) {
        if (!list.empty()) list += ", ";
        list += folder.empty() ? std::string("the working directory") : folder;
    }
    return list;
}

}  // namespace

CharacterCast::CharacterCast(const MediaSearch& media, std::string meshFile)
    : m_media(media), m_meshFile(std::move(meshFile)) {
    // A file named on the command line is taken as given, never searched for
    // among the media (a relative name is relative to the working directory).
    if (!m_meshFile.empty()) {
        // With an error code the call reports failure by an empty path instead of throwing, and
        // the name then stays as given. Run from /work, "a/b.x" becomes "/work/a/b.x".
        std::error_code ignored;
        const std::filesystem::path absolute = std::filesystem::absolute(m_meshFile, ignored);
        if (!absolute.empty()) m_meshFile = absolute.string();
    }
    // An absolute name bypasses the folder search and is accepted only if it is a regular file.
    // The lambda keeps a pointer to the cast, so its copies must not be called after the cast is
    // gone.
    const anim::MediaSearch find = [this](const std::string& name, std::string* path) {
        if (std::filesystem::path(name).is_absolute()) {
            std::error_code ignored;
            if (!std::filesystem::is_regular_file(name, ignored)) return false;
            *path = name;
            return true;
        }
        return Succeeded(m_media.Find(name, *path));
    };
    // The two sides order their arguments differently: text then caption here, caption then text
    // below.
    const anim::MessageBoxFunction messageBox = [](const std::string& text, const std::string& caption) {
        ShowFatalMessage(caption, text);
    };
    // Without an audio output the device is silent and the demo runs on.
    m_soundDevice = std::make_unique<audio::SdlSoundDevice>();
    if (!m_soundDevice->HasOutput()) DebugOutput(m_soundDevice->GetStatus() + "\n");
    m_sounds.device = m_soundDevice.get();
    m_sounds.findMedia = find;
    m_backend = std::make_unique<render::GlSkinningBackend>();
    m_troupe = std::make_unique<anim::CTroupe>(find, messageBox);
    // The factory is given the addresses of the list and the sound manager, not their present
    // contents.
    m_factory = anim::MakeTinyModelFactory({m_troupe.get(), &m_characters, &m_sounds, messageBox});
}

CharacterCast::~CharacterCast() {
    // The World (and with it every model) is gone by now.
    m_troupe.reset();
    // Repeating this after an earlier release does no harm: it clears what is already empty.
    ReleaseSounds();
}

// Both files are looked up before the troupe is touched, so a missing one returns with no setup to
// undo.
Result CharacterCast::Reset() {
    std::string meshPath = m_meshFile;
    if (meshPath.empty() && Failed(m_media.Find(kMeshFile, meshPath))) {
        return ASTAR_TRACE(kResultNotFound, std::string("MediaSearch::Find( \"") + kMeshFile + "\", sXFile )",
                           std::string("Media file not found: ") + kMeshFile + " (looked in " + FolderList(m_media) +
                               ")");
    }
    std::string effectPath;
    if (Failed(m_media.Find(kEffectFile, effectPath))) {
        return ASTAR_TRACE(kResultNotFound, "MediaSearch::Find( \"Troupe.fx\", str )",
                           std::string("Media file not found: ") + kEffectFile + " (looked in " + FolderList(m_media) +
                               ")");
    }
    anim::CTroupeAllocateHierarchy allocator;
    allocator.Bind(m_troupe.get());
    const anim::ResultCode setup = m_troupe->Setup(m_backend.get(), meshPath, effectPath, &allocator);
    if (anim::Failed(setup))
        return ASTAR_TRACE(setup, "g_Troupe.Setup( device, sXFile, str, &AH )", m_troupe->GetLastError());
    // A texture the mesh names is one of the media: missing or unreadable,
    // it ends the program as any missing media file does.
    if (!m_troupe->GetTextureProblems().empty()) {
        std::string problems;
        for (const std::string& problem : m_troupe->GetTextureProblems()) problems += problem + "\n";
        // Setup has already succeeded at this point, so it must be undone before the failure is
        // returned.
        m_troupe->Cleanup(&allocator);
        return ASTAR_TRACE(kResultNotFound, "g_Troupe.Setup( device, sXFile, str, &AH )", problems);
    }
    if (m_troupe->GetNamedTextureCount() == 0 && !m_untexturedReported) {
        m_untexturedReported = true;
        DebugOutput("The mesh " + meshPath + " names no texture; the character is drawn untextured.\n");
    }
    // Shader version 1.1 picks "Skinning11", while exactly 2.0 already picks "Skinning20".
    m_troupe->SetSkinningTechnique(m_backend->VertexShaderVersion() < anim::ShaderVersion(2, 0) ? "Skinning11"
                                                                                             : "Skinning20");
    return kResultOk;
}

void CharacterCast::Lost() {
    // The animation is saved first, while the troupe is still set up.
    for (anim::CTiny* character : m_characters) character->SaveAnimationState();
    anim::CTroupeAllocateHierarchy allocator;
    allocator.Bind(m_troupe.get());
    m_troupe->Cleanup(&allocator);
}

bool CharacterCast::SetFrameParameters(const Matrix4& viewProjection, const Vector3& lightDirection,
                                       int viewportHeight) {
    // A view without a height makes every draw take the full mesh.
    m_troupe->SetView(viewProjection, m_fullDetail ? 0.0f : static_cast<float>(viewportHeight));
    const std::shared_ptr<anim::SkinEffect> effect = m_troupe->GetEffect();
    if (!effect) return true;
    return render::SetSkinFrameParameters(*effect, viewProjection, lightDirection);
}

void CharacterCast::ReleaseSounds() {
    m_sounds.footstepSounds = {};
    // The output closes while SDL still runs; characters find no sounds from now on.
    m_sounds.device = nullptr;
    m_soundDevice.reset();
}

}  // namespace astar::front
