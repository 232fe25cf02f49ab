#pragma once
// CTroupe: the one skinned, animated mesh that every character shares — its
// frame hierarchy, its skinned meshes, its animation controller (the master
// that instances clone) and its skinning effect — and the list of animation
// instances, each with its own controller clone and world matrix.
//
// Life: empty -> Setup -> set up -> Cleanup (or a failed Setup) -> empty ...
// The shell sets it up at every device reset and cleans it up at every loss;
// instances outlive both and get a fresh controller clone at every Setup.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "anim/animation_controller.h"
#include "anim/frame.h"
#include "anim/media_services.h"
#include "anim/result_code.h"
#include "anim/skin_bounds.h"
#include "anim/skinning_backend.h"

namespace astar::front::anim {

class CAnimInstance;
class CTroupeAllocateHierarchy;
struct TroupeMeshContainer;

// One group of a skinned mesh as an instance's draw leaves it: its palette,
// its level of detail and where it can be in world space.
struct PendingSkinDraw {
    TroupeMeshContainer* container = nullptr;
    std::uint32_t group = 0;
    std::uint32_t level = 0;
    std::vector<Matrix4> palette;
    Box3 bounds;  // of the whole mesh, world space
};

inline constexpr const char* kMeshLoadErrorText =
    "The sample is attempting to load a mesh without animation or incompatible animation.  This sample requires "
    "tiny_4anim.x or a mesh with identical animation sets.  The program will now exit.";
inline constexpr const char* kMeshLoadErrorCaption = "Mesh Load Error";

class CTroupe {
public:
    // Without a media search, names are used as given; without a message box,
    // messages go to the debugger output.
    explicit CTroupe(MediaSearch findMedia = {}, MessageBoxFunction messageBox = {});
    CTroupe(const CTroupe&) = delete;
    CTroupe& operator=(const CTroupe&) = delete;

    // Releases every instance's controller and deletes the instances; a troupe
    // still set up is cleaned up first so that nothing is left behind.
    virtual ~CTroupe();
    // device, mesh file and effect file are looked up by the media search;
    // all but the allocator's frames are released again when a step fails.
    virtual ResultCode Setup(SkinningBackend* device, const std::string& meshFile, const std::string& effectFile,
                             CTroupeAllocateHierarchy* allocator);
    // Frees the hierarchy, palette, controller and effect. Instances stay, each
    // without a controller until the next Setup (advancing one fails cleanly).
    virtual ResultCode Cleanup(CTroupeAllocateHierarchy* allocator);
    virtual ResultCode CreateInstance(std::uint32_t* index);
    // The name is not copied: it must outlive the troupe's use of it.
    virtual void SetSkinningTechnique(const char* name);
    // The frame's view, from which each instance's draw picks the level of
    // detail that suits its size on screen (skin_detail.h). Until it is set,
    // or with a height of 0, every draw takes the full mesh.
    void SetView(const Matrix4& viewProjection, float viewportHeight);
    // Deferred drawing: while it is on, an instance's Draw only records what
    // it would draw, so that a caller learns where the characters will be
    // before anything is drawn. SubmitDeferredDraws then draws the records in
    // their order and forgets them; DiscardDeferredDraws and Cleanup forget
    // them unseen.
    void SetDeferredDrawing(bool deferred) { m_deferDraws = deferred; }
    const std::vector<PendingSkinDraw>& GetDeferredDraws() const { return m_deferred; }
    void SubmitDeferredDraws();
    void DiscardDeferredDraws() { m_deferred.clear(); }

    // The index must be below GetNumInstances() (a caller error otherwise: null).
    CAnimInstance* GetInstance(std::uint32_t index) const;
    std::uint32_t GetNumInstances() const { return static_cast<std::uint32_t>(m_v_pAnimInstances.size()); }
    std::shared_ptr<SkinEffect> GetEffect() const { return m_effect; }
    float GetBoundingRadius() const { return m_boundingRadius; }
    bool IsSetUp() const { return m_frameRoot != nullptr; }

    // Read-only views for tests and tools.
    Frame* GetFrameRoot() const { return m_frameRoot; }
    const std::shared_ptr<AnimationController>& GetController() const { return m_controller; }
    std::uint32_t GetPaletteSize() const { return m_paletteSize; }
    const char* GetSkinningTechnique() const { return m_technique; }
    // What the last failing Setup step said (names the file), empty after success.
    // The caller reports it; the troupe writes it nowhere itself.
    const std::string& GetLastError() const { return m_lastError; }
    // The textures the mesh names that the last Setup could not find or read,
    // one line each naming the file. Such a material draws untextured; the
    // demo treats any of them as a missing media file.
    const std::vector<std::string>& GetTextureProblems() const { return m_textureProblems; }
    // How many materials of the last Setup named a texture file (0: the mesh
    // is drawn untextured by its own choice).
    std::uint32_t GetNamedTextureCount() const { return m_namedTextures; }

private:
    friend class CTroupeAllocateHierarchy;
    friend class CAnimInstance;

    ResultCode BindBoneMatrices(Frame* frame);
    void SubmitSkinDraw(const PendingSkinDraw& draw);
    ResultCode Fail(ResultCode code, const std::string& why, CTroupeAllocateHierarchy* allocator);
    void ReleaseAll(CTroupeAllocateHierarchy* allocator);

    SkinningBackend* m_device = nullptr;
    std::shared_ptr<SkinEffect> m_effect;
    const char* m_technique = nullptr;
    std::uint32_t m_paletteSize = 0;
    std::vector<Matrix4> m_palette;  // shared by every container and instance
    std::vector<std::unique_ptr<CAnimInstance>> m_v_pAnimInstances;
    Frame* m_frameRoot = nullptr;
    std::shared_ptr<AnimationController> m_controller;
    float m_boundingRadius = 0.0f;
    Matrix4 m_viewProjection{1.0f};
    float m_viewportHeight = 0.0f;  // pixels; 0: the view is unknown
    bool m_deferDraws = false;
    std::vector<PendingSkinDraw> m_deferred;

    MediaSearch m_findMedia;
    MessageBoxFunction m_messageBox;
    std::string m_meshDirectory;  // where the mesh file lies: textures are also looked for there
    std::string m_lastError;
    std::vector<std::string> m_textureProblems;
    std::uint32_t m_namedTextures = 0;
};

}  // namespace astar::front::anim
