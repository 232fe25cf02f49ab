// The shared skinned mesh: set-up, mesh containers, instances and their
// controllers, rebuilds after a device reset, and drawing by palette group.

#include <gtest/gtest.h>

#include <cmath>

#include "anim/anim_instance.h"
#include "anim/troupe_mesh_container.h"
#include "character_rig.h"
#include "hierarchy_test_support.h"

namespace astar::front::anim {
namespace {

using testing::CharacterRig;
using testing::DataPath;
using testing::ReadText;
using testing::ReplaceAll;
using testing::ScratchFolder;

// Drives CTroupe through a CharacterRig, whose backend records effects, uploads and draws, so the
// tests can check what reached the device. The usual path is SetupTroupe, CreateInstance,
// AdvanceTime, then Draw. Instances own their controllers but write into the troupe's one frame
// hierarchy, so frames read after an advance hold that instance's pose. Backend switches such as
// the shader version or a forced effect failure are set before SetupTroupe, because set-up is
// where they are consulted. Other tests edit a copy of the mesh text or tear the troupe down and
// set it up again.
TroupeMeshContainer* BodyContainer(const CTroupe& troupe) {
    Frame* root = troupe.GetFrameRoot();
    // A dynamic_cast of null yields null, so a root without a container and a container of another
    // type both come back as null.
    return root ? dynamic_cast<TroupeMeshContainer*>(root->meshContainer) : nullptr;
}

TEST(TroupeTest, SetupLoadsTheMeshTheEffectAndTheController) {
    CharacterRig rig;
    ASSERT_EQ(rig.SetupTroupe(), RESULT_OK) << rig.troupe.GetLastError();
    EXPECT_TRUE(rig.troupe.IsSetUp());
    EXPECT_NE(rig.troupe.GetController(), nullptr);
    // The troupe hands out the very effect object the backend made, not a wrapper or a second one.
    EXPECT_EQ(rig.troupe.GetEffect(), rig.backend.effect);
    EXPECT_EQ(rig.backend.effectPaths, std::vector<std::string>{"Troupe.fx"});  // not found: the name as given
    // Bind pose: x in [-0.3, 0.3], z in [0, 1.2]: centre (0, 0, 0.6), corner 0.6708 away.
    EXPECT_NEAR(rig.troupe.GetBoundingRadius(), std::sqrt(0.45f), 1e-5f);
    EXPECT_TRUE(rig.messageBoxes.empty());
}

struct MacroCase {
    const char* name;
    std::uint32_t shaderVersion;
    // Whether the palette macro is expected in the list handed to the effect.
    bool macro;
};

class EffectMacroTest : public ::testing::TestWithParam<MacroCase> {};

TEST_P(EffectMacroTest, PaletteMacroOnlyAboveShaderVersionOnePointOne) {
    CharacterRig rig;
    // Must come before SetupTroupe: the macros are passed when the effect is created, so a later
    // change would not reach them.
    rig.backend.shaderVersion = GetParam().shaderVersion;
    ASSERT_EQ(rig.SetupTroupe(), RESULT_OK);
    // The outer list has one entry for each effect created. Asserting its size first keeps the
    // index on the next line in range.
    ASSERT_EQ(rig.backend.effectMacros.size(), 1u);
    const auto& macros = rig.backend.effectMacros[0];
    if (GetParam().macro) {
        ASSERT_EQ(macros.size(), 1u);
        EXPECT_EQ(macros[0].name, "MATRIX_PALETTE_SIZE_DEFAULT");
        // The definition is text, since it is substituted into the effect's source. It matches the
        // limit of 35 that caps m_paletteEntries in the tests below.
        EXPECT_EQ(macros[0].definition, "35");
    } else {
        EXPECT_TRUE(macros.empty());
    }
}

// Version 1.1 is the boundary that still gets no macro; 1.4 is the lowest case above it. The
// versions are spelled out because GoogleTest accepts only letters, digits and underscores in
// parameter names.
INSTANTIATE_TEST_SUITE_P(Versions, EffectMacroTest,
                         ::testing::Values(MacroCase{"OnePointOne", ShaderVersion(1, 1), false},
                                           MacroCase{"OnePointFour", ShaderVersion(1, 4), true},
                                           MacroCase{"Two", ShaderVersion(2, 0), true},
                                           MacroCase{"Three", ShaderVersion(3, 0), true}),
                         [](const ::testing::TestParamInfo<MacroCase>& row) { return std::string(row.param.name); });

TEST(TroupeTest, TheMeshContainerIsConvertedForThePalette) {
    CharacterRig rig;
    ASSERT_EQ(rig.SetupTroupe(), RESULT_OK);
    TroupeMeshContainer* body = BodyContainer(rig.troupe);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->m_paletteEntries, 5u);  // min(35, five bones)
    // Five bones fit into a palette of five, so the mesh need not be split and one draw per pass
    // is enough.
    EXPECT_EQ(body->m_attributeGroups, 1u);
    EXPECT_EQ(body->m_maxFaceInfluences, 3u);  // hips, thigh and foot meet on one face
    EXPECT_EQ(body->m_boneOffsets.size(), 5u);
    EXPECT_EQ(body->adjacency.size(), 12u);
    EXPECT_EQ(rig.troupe.GetPaletteSize(), 5u);
    ASSERT_EQ(body->m_boneMatrices.size(), 5u);
    // Each entry points at a frame's own matrix instead of copying it. An advance is therefore
    // seen by the next draw without further work, but the pointers are good only as long as the
    // frames live.
    EXPECT_EQ(body->m_boneMatrices[3], &FrameFind(rig.troupe.GetFrameRoot(), "FootL")->transformationMatrix);
    ASSERT_EQ(rig.backend.uploads.size(), 1u);
    EXPECT_EQ(rig.backend.uploads[0]->Mesh().vertices.size(), 8u);
}

TEST(TroupeTest, ATextureIsFoundBesideTheMeshAndAMissingOneIsLeftOut) {
    CharacterRig rig;
    ASSERT_EQ(rig.SetupTroupe(), RESULT_OK);
    ASSERT_EQ(BodyContainer(rig.troupe)->m_textures.size(), 1u);
    EXPECT_NE(BodyContainer(rig.troupe)->m_textures[0], nullptr);

    CharacterRig other;
    ScratchFolder folder("texture");
    // Only the texture's name changes, so whatever differs from the first rig comes from the
    // missing image.
    const std::string path =
        folder.Write("renamed.x", ReplaceAll(ReadText(DataPath("character.x")), "character_skin.png", "absent.png"));
    // A missing texture does not fail the set-up. Its slot stays in m_textures and holds null.
    ASSERT_EQ(other.SetupTroupe(path), RESULT_OK);
    EXPECT_EQ(BodyContainer(other.troupe)->m_textures[0], nullptr);
    // Left out, but not in silence: the caller learns which file is missing.
    EXPECT_TRUE(rig.troupe.GetTextureProblems().empty());
    // Counts the textures the mesh names, found or not: it is 1 for both rigs, while only the
    // second one has a problem to report.
    EXPECT_EQ(rig.troupe.GetNamedTextureCount(), 1u);
    ASSERT_EQ(other.troupe.GetTextureProblems().size(), 1u);
    // Calling rfind with position 0 can match only at the start, so this is a prefix test; text
    // after the file name is left free.
    EXPECT_EQ(other.troupe.GetTextureProblems()[0].rfind("Media file not found: absent.png", 0), 0u)
        << other.troupe.GetTextureProblems()[0];
    EXPECT_EQ(other.troupe.GetNamedTextureCount(), 1u);
}

TEST(TroupeTest, AMeshWithoutAnimationShowsTheMeshLoadMessageAndFails) {
    CharacterRig rig;
    // Unlike the bad files further down, this mesh can be read; it is refused for its lack of
    // animation, and only that refusal opens a message box.
    EXPECT_EQ(rig.SetupTroupe(DataPath("no_animation.x")), RESULT_FAIL);
    ASSERT_EQ(rig.messageBoxes.size(), 1u);
    EXPECT_EQ(rig.messageBoxes[0].text,
              "The sample is attempting to load a mesh without animation or incompatible animation.  This sample "
              "requires tiny_4anim.x or a mesh with identical animation sets.  The program will now exit.");
    EXPECT_EQ(rig.messageBoxes[0].caption, "Mesh Load Error");
    // A failed set-up leaves nothing half built: the effect is null and the palette size is back
    // to 0.
    EXPECT_FALSE(rig.troupe.IsSetUp());
    EXPECT_EQ(rig.troupe.GetEffect(), nullptr);
    EXPECT_EQ(rig.troupe.GetPaletteSize(), 0u);
}

struct FailingFileCase {
    const char* name;
    // Relative to the test data folder. It is also the text looked for in the error, so it must
    // appear there unchanged.
    std::string file;
};

class TroupeBadFileTest : public ::testing::TestWithParam<FailingFileCase> {};

TEST_P(TroupeBadFileTest, FailsWithTheLoadersErrorNamingTheFileAndIsEmptyAgain) {
    CharacterRig rig;
    // Has to exist before SetupTroupe runs, or output written during the set-up would be missed.
    testing::DebugOutputCapture output;
    // Accepts any failure code, as the two files need not fail with the same one.
    EXPECT_TRUE(Failed(rig.SetupTroupe(DataPath(GetParam().file))));
    EXPECT_NE(rig.troupe.GetLastError().find(GetParam().file), std::string::npos) << rig.troupe.GetLastError();
    // The caller reports the error (the demo through its error trace); the
    // troupe writing it too would print it twice.
    EXPECT_EQ(output.Text().find(GetParam().file), std::string::npos) << output.Text();
    EXPECT_FALSE(rig.troupe.IsSetUp());
    EXPECT_EQ(rig.troupe.GetEffect(), nullptr);
    EXPECT_TRUE(rig.messageBoxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, TroupeBadFileTest,
                         ::testing::Values(FailingFileCase{"Missing", "no_such_mesh.x"},
                                           FailingFileCase{"Corrupt", "corrupt.x"}),
                         [](const ::testing::TestParamInfo<FailingFileCase>& row) { return std::string(row.param.name); });

TEST(TroupeTest, ABoneWithoutAFrameFailsTheSetup) {
    CharacterRig rig;
    ScratchFolder folder("ghost");
    // The quoted form with its semicolon matches the bone name in the skin weights, not the
    // unquoted name of the frame. The skin then asks for "Ghost" while the hierarchy still has
    // only "FootR".
    const std::string path =
        folder.Write("ghost.x", ReplaceAll(ReadText(DataPath("character.x")), "\"FootR\";", "\"Ghost\";"));
    EXPECT_EQ(rig.SetupTroupe(path), RESULT_FAIL);
    EXPECT_NE(rig.troupe.GetLastError().find("Ghost"), std::string::npos);
    EXPECT_FALSE(rig.troupe.IsSetUp());
}

TEST(TroupeTest, AnEffectThatFailsEndsTheSetup) {
    CharacterRig rig;
    rig.backend.failEffect = true;
    EXPECT_EQ(rig.SetupTroupe(), RESULT_FAIL);
    EXPECT_NE(rig.troupe.GetLastError().find("Troupe.fx"), std::string::npos);
    EXPECT_FALSE(rig.troupe.IsSetUp());
}

TEST(TroupeTest, AnEffectWithoutAPaletteSizeCannotSkin) {
    CharacterRig rig;
    rig.backend.effectHasPalette = false;
    EXPECT_TRUE(Failed(rig.SetupTroupe()));
    // The error names the mesh that could not be prepared, not the effect that lacks the palette
    // size.
    EXPECT_NE(rig.troupe.GetLastError().find("character.x"), std::string::npos);
}

TEST(TroupeTest, InstancesGetIndicesInOrderAndControllersWithEveryTrackDisabled) {
    CharacterRig rig;
    ASSERT_EQ(rig.SetupTroupe(), RESULT_OK);
    // Starting at 99 makes an index that was never written show up as a failure.
    std::uint32_t first = 99, second = 99;
    ASSERT_EQ(rig.troupe.CreateInstance(&first), RESULT_OK);
    ASSERT_EQ(rig.troupe.CreateInstance(&second), RESULT_OK);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 1u);
    EXPECT_EQ(rig.troupe.GetInstance(2), nullptr);
    std::shared_ptr<AnimationController> a, b;
    rig.troupe.GetInstance(0)->GetController(&a);
    rig.troupe.GetInstance(1)->GetController(&b);
    // Each instance has a clone of its own, so one can play without moving another's tracks. The
    // troupe's controller is a third object.
    EXPECT_NE(a, b);
    EXPECT_NE(a, rig.troupe.GetController());
    // With the tracks off, a new instance stays in its rest pose until the caller picks an
    // animation set and enables a track.
    for (std::uint32_t t = 0; t < a->GetMaxNumTracks(); ++t) {
        TrackDesc desc;
        a->GetTrackDesc(t, &desc);
        EXPECT_FALSE(desc.enable);
    }
}

TEST(TroupeTest, ARebuildKeepsInstanceIndicesAndGivesFreshControllers) {
    CharacterRig rig;
    ASSERT_EQ(rig.SetupTroupe(), RESULT_OK);
    std::uint32_t index = 0;
    rig.troupe.CreateInstance(&index);
    // Overwrites index with 1, the instance the rest of the test uses.
    rig.troupe.CreateInstance(&index);
    // Holding the old controller keeps its address in use, so the later inequality cannot be upset
    // by a new controller landing at the same place.
    std::shared_ptr<AnimationController> before;
    rig.troupe.GetInstance(1)->GetController(&before);
    // Leaves a mark on the old controller. After the rebuild track 0 must be off again, which
    // shows that track state is not carried over.
    before->SetTrackEnable(0, true);

    ASSERT_EQ(rig.troupe.Cleanup(&rig.allocator), RESULT_OK);
    EXPECT_FALSE(rig.troupe.IsSetUp());
    // Cleanup drops the mesh and frames but keeps the instances, so indices held by callers remain
    // good.
    EXPECT_EQ(rig.troupe.GetNumInstances(), 2u);
    ASSERT_EQ(rig.SetupTroupe(), RESULT_OK);

    EXPECT_EQ(rig.troupe.GetNumInstances(), 2u);
    std::shared_ptr<AnimationController> after;
    rig.troupe.GetInstance(1)->GetController(&after);
    EXPECT_NE(after, before);
    TrackDesc desc;
    after->GetTrackDesc(0, &desc);
    EXPECT_FALSE(desc.enable);
    // The fresh clone drives the new frames.
    after->SetTrackAnimationSet(0, 0);
    after->SetTrackEnable(0, true);
    // Advances the controller itself, not the instance, so the frame holds the local transform
    // just written, with no world matrix combined in.
    after->AdvanceTime(1.0, nullptr);
    EXPECT_FLOAT_EQ(FrameFind(rig.troupe.GetFrameRoot(), "Hips")->transformationMatrix[3][2], 0.98f);
}

TEST(TroupeTest, BetweenCleanupAndSetupAnInstanceCannotTouchTheFreedFrames) {
    CharacterRig rig;
    ASSERT_EQ(rig.SetupTroupe(), RESULT_OK);
    std::uint32_t index = 0;
    rig.troupe.CreateInstance(&index);
    rig.troupe.Cleanup(&rig.allocator);
    CAnimInstance* instance = rig.troupe.GetInstance(index);
    std::shared_ptr<AnimationController> controller;
    // The old controller writes into frames that are gone, so none is handed out until the next
    // set-up.
    EXPECT_EQ(instance->GetController(&controller), RESULT_INVALID_CALL);
    EXPECT_EQ(instance->AdvanceTime(0.1, nullptr), RESULT_INVALID_CALL);
    EXPECT_EQ(instance->Draw(), RESULT_OK);  // nothing to draw
    EXPECT_TRUE(rig.backend.draws.empty());
}

TEST(TroupeTest, ASecondSetupWithoutCleanupReplacesTheFirst) {
    CharacterRig rig;
    ASSERT_EQ(rig.SetupTroupe(), RESULT_OK);
    std::uint32_t index = 0;
    rig.troupe.CreateInstance(&index);
    ASSERT_EQ(rig.SetupTroupe(), RESULT_OK);  // the sanitizer build reports a lost hierarchy
    EXPECT_TRUE(rig.troupe.IsSetUp());
    EXPECT_EQ(rig.troupe.GetNumInstances(), 1u);
    // Success shows that the instance was given a controller for the new frames; without one
    // AdvanceTime returns RESULT_INVALID_CALL, as in the test above.
    EXPECT_EQ(rig.troupe.GetInstance(0)->AdvanceTime(0.1, nullptr), RESULT_OK);
}

TEST(TroupeTest, AdvancingAnInstanceCombinesFramesUnderItsWorldMatrix) {
    CharacterRig rig;
    ASSERT_EQ(rig.SetupTroupe(), RESULT_OK);
    std::uint32_t index = 0;
    rig.troupe.CreateInstance(&index);
    CAnimInstance* instance = rig.troupe.GetInstance(index);
    // Must precede the advance, because frames are combined with the world matrix there and not in
    // Draw. The foot's x becomes 10 + 0.2 = 10.2.
    instance->SetWorldTransform(Translation({10, 0, 0}));
    ASSERT_EQ(instance->AdvanceTime(0.0, nullptr), RESULT_OK);
    // No track: the rest pose. FootL sits at (0.2, 0, 0) in the mesh.
    const Matrix4& foot = FrameFind(rig.troupe.GetFrameRoot(), "FootL")->transformationMatrix;
    EXPECT_EQ(TransformCoord({0, 0, 0}, foot), Vec3(10.2f, 0, 0));
    // A second advance starts again from the local transforms.
    instance->AdvanceTime(0.0, nullptr);
    // The reference still sees the live frame. Combining on top of the previous result would add
    // the 10 again and give an x above 20.
    EXPECT_EQ(TransformCoord({0, 0, 0}, foot), Vec3(10.2f, 0, 0));
}

TEST(TroupeTest, DrawingSetsThePaletteTextureAndInfluencesAndDrawsEachGroupInEveryPass) {
    CharacterRig rig;
    rig.backend.passes = 2;
    ASSERT_EQ(rig.SetupTroupe(), RESULT_OK);
    std::uint32_t index = 0;
    rig.troupe.CreateInstance(&index);
    CAnimInstance* instance = rig.troupe.GetInstance(index);
    instance->SetWorldTransform(Translation({0, 0, 3}));
    instance->AdvanceTime(0.0, nullptr);
    ASSERT_EQ(instance->Draw(), RESULT_OK);
    // One palette group times two passes. Index 1 is therefore the second pass over the same
    // subset 0.
    ASSERT_EQ(rig.backend.draws.size(), 2u);
    const testing::DrawCall& draw = rig.backend.draws[1];
    EXPECT_EQ(draw.technique, "Skinning20");
    EXPECT_EQ(draw.pass, 1u);
    EXPECT_EQ(draw.subset, 0u);
    // One less than the three influences found for the container's faces: the effect receives a
    // zero-based number.
    EXPECT_EQ(draw.curNumBones, 2);
    EXPECT_EQ(draw.texture, BodyContainer(rig.troupe)->m_textures[0].get());
    ASSERT_EQ(draw.palette.size(), 5u);
    // In the rest pose offset × bone world is the instance's world matrix alone.
    for (const Matrix4& m : draw.palette)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(m[r][c], Translation({0, 0, 3})[r][c], 1e-6f);
}

TEST(TroupeTest, AnUnknownTechniqueDrawsNothing) {
    CharacterRig rig;
    ASSERT_EQ(rig.SetupTroupe(), RESULT_OK);
    // The set-up has already succeeded and the instance is advanced as usual, so the technique
    // name alone keeps the draw list empty.
    rig.troupe.SetSkinningTechnique("NoSuchTechnique");
    std::uint32_t index = 0;
    rig.troupe.CreateInstance(&index);
    rig.troupe.GetInstance(index)->AdvanceTime(0.0, nullptr);
    rig.troupe.GetInstance(index)->Draw();
    EXPECT_TRUE(rig.backend.draws.empty());
}

TEST(TroupeTest, AMeshNeedingMoreBonesThanThePaletteIsDrawnInGroupsEachWithItsOwnPalette) {
    CharacterRig rig;
    ScratchFolder folder("strip");
    // Forty bones exceed the limit of 35, so no single palette can hold them and the mesh has to
    // be split.
    const std::string path = folder.Write("strip40.x", testing::BoneStripX(40));
    ASSERT_EQ(rig.SetupTroupe(path), RESULT_OK) << rig.troupe.GetLastError();
    Frame* root = rig.troupe.GetFrameRoot();
    TroupeMeshContainer* strip = dynamic_cast<TroupeMeshContainer*>(root->meshContainer);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->m_paletteEntries, 35u);
    EXPECT_EQ(strip->m_attributeGroups, 2u);
    EXPECT_EQ(rig.troupe.GetPaletteSize(), 35u);

    std::uint32_t index = 0;
    rig.troupe.CreateInstance(&index);
    CAnimInstance* instance = rig.troupe.GetInstance(index);
    std::shared_ptr<AnimationController> controller;
    instance->GetController(&controller);
    // Tracks start disabled, so without these two calls the advance would leave the strip at rest
    // and the 0.5 below would not appear.
    controller->SetTrackAnimationSet(0, 0);
    controller->SetTrackEnable(0, true);
    instance->AdvanceTime(0.5, nullptr);  // bone 0 (and all below it) raised by 0.5 in z
    instance->Draw();
    // Two groups in a single pass, drawn in group order.
    ASSERT_EQ(rig.backend.draws.size(), 2u);
    for (std::uint32_t g = 0; g < 2; ++g) {
        const testing::DrawCall& draw = rig.backend.draws[g];
        EXPECT_EQ(draw.subset, g);
        const BoneCombination& group = strip->m_boneCombinations[g];
        for (std::uint32_t slot = 0; slot < 35; ++slot) {
            const std::uint32_t bone = group.boneIds[slot];
            // Unused slots hold a marker instead of a bone index, and using it as an index would
            // read outside the bone arrays.
            if (bone == kEmptyPaletteSlot) continue;
            // Vectors are rows here, so the left factor acts first: the offset takes a vertex into
            // the bone's space, then the bone's combined matrix places it in the world. Looking
            // the bone up through boneIds proves that each group got its own palette, not the
            // first 35 bones.
            const Matrix4 expected = Multiply(strip->m_boneOffsets[bone], *strip->m_boneMatrices[bone]);
            EXPECT_EQ(draw.palette[slot], expected) << "group " << g << " slot " << slot;
            EXPECT_FLOAT_EQ(draw.palette[slot][3][2], 0.5f);
        }
    }
}

TEST(TroupeTest, DestroyingASetUpTroupeReleasesEverything) {
    // Held by pointer so that destruction happens inside the test. Cleanup is left out on purpose
    // of the check: the destructors have to release the hierarchy alone.
    auto rig = std::make_unique<CharacterRig>();
    ASSERT_EQ(rig->SetupTroupe(), RESULT_OK);
    std::uint32_t index = 0;
    rig->troupe.CreateInstance(&index);
    rig.reset();  // the sanitizer build reports anything left behind
}

}  // namespace
}  // namespace astar::front::anim
