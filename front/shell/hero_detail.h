#pragma once
// How finely the hero is drawn. A coarser face list of the hero's mesh, the
// smaller it is on screen (anim/skin_detail.h), keeps the frame rate on a
// software renderer, which pays for every face on the CPU; a GPU draws the
// full mesh at no cost worth saving, so it is drawn in full there.
// --hero-detail full|coarse chooses either way.

#include <optional>
#include <string_view>

namespace astar::front {

enum class HeroDetail { Full, Coarse };

// "full" or "coarse"; none for any other word.
std::optional<HeroDetail> HeroDetailFromName(std::string_view name);

// Whether the GL_RENDERER string names a renderer that rasterises on the
// CPU: Mesa's llvmpipe, softpipe and swrast, and SwiftShader.
bool IsSoftwareRenderer(std::string_view glRenderer);

// Whether the string names no renderer: empty, or the browser's
// "WebKit WebGL", behind which a software renderer may hide.
bool IsUnknownRenderer(std::string_view glRenderer);

// The option when given, else coarse on a software renderer or an unknown
// one, and full on any other.
HeroDetail ChooseHeroDetail(std::optional<HeroDetail> option, std::string_view glRenderer);

}  // namespace astar::front
