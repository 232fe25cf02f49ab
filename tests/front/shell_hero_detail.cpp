// How finely the hero is drawn: coarse on a software renderer (or one the
// browser hides), full on a GPU, unless --hero-detail says.
#include <gtest/gtest.h>

#include <optional>

#include "shell/hero_detail.h"

namespace astar::front {
namespace {

// Checks that the hero's detail follows from the renderer's name when no option is given, that a
// given option wins whatever the name, and that option names parse exactly.
TEST(HeroDetail, SoftwareRenderersAreCoarseOthersFullAndTheOptionDecides) {
    struct Case {
        const char* renderer;
        HeroDetail chosen;
    };
    // LLVM and Mesa occur in strings of both kinds, so neither word alone can mark a software
    // renderer.
    for (const Case& c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", HeroDetail::Coarse},
                          Case{"softpipe", HeroDetail::Coarse},
                          Case{"Mesa OffScreen / Software Rasterizer", HeroDetail::Coarse},
                          Case{"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)",
                               HeroDetail::Coarse},
                          Case{"", HeroDetail::Coarse},
                          Case{"WebKit WebGL", HeroDetail::Coarse},
                          Case{"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", HeroDetail::Full},
                          Case{"NVIDIA GeForce GTX 1060/PCIe/SSE2", HeroDetail::Full},
                          Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", HeroDetail::Full}}) {
        EXPECT_EQ(ChooseHeroDetail(std::nullopt, c.renderer), c.chosen) << c.renderer;
        // Both options are tried on each renderer, so one of the two always goes against the
        // automatic choice.
        EXPECT_EQ(ChooseHeroDetail(HeroDetail::Full, c.renderer), HeroDetail::Full) << c.renderer;
        EXPECT_EQ(ChooseHeroDetail(HeroDetail::Coarse, c.renderer), HeroDetail::Coarse) << c.renderer;
    }
    EXPECT_EQ(HeroDetailFromName("full"), HeroDetail::Full);
    EXPECT_EQ(HeroDetailFromName("coarse"), HeroDetail::Coarse);
    // Names are case-sensitive, and an unknown one gives an empty result, not a default detail.
    EXPECT_FALSE(HeroDetailFromName("Full"));
}

}  // namespace
}  // namespace astar::front
