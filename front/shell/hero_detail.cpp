/*
 * Settles how finely the hero is drawn: a given option wins outright, and without one the renderer
 * string is classified by its name.
 */
#include "shell/hero_detail.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace astar::front {

std::optional<HeroDetail> HeroDetailFromName(std::string_view name) {
    if (name == "full") return HeroDetail::Full;
    if (name == "coarse") return HeroDetail::Coarse;
    return std::nullopt;
}

bool IsSoftwareRenderer(std::string_view glRenderer) {
    std::string lower(glRenderer);
    // The names below are lower case, so a lowered copy matches any spelling; taking unsigned char
    // keeps tolower from a negative value, which is undefined.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

// Compared whole and case-sensitively, unlike the substring search above.
bool IsUnknownRenderer(std::string_view glRenderer) { return glRenderer.empty() || glRenderer == "WebKit WebGL"; }

HeroDetail ChooseHeroDetail(std::optional<HeroDetail> option, std::string_view glRenderer) {
    if (option) return *option;
    return IsSoftwareRenderer(glRenderer) || IsUnknownRenderer(glRenderer) ? HeroDetail::Coarse : HeroDetail::Full;
}

}  // namespace astar::front
