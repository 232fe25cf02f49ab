#include "platform/screenshot.h"

#include "platform/gl_api.h"
#include "platform/page_pixels.h"
#include <stb_image_write.h>

#include <cstring>
#include <vector>

namespace astar::front {

Result SaveScreenshot(const std::string& path, int pageWidth, int pageHeight, std::string& error) {
    // Every pixel drawn: in a browser at a higher pixel ratio, the backing store's.
    const int width = BackingPixels(pageWidth);
    const int height = BackingPixels(pageHeight);
    if (width <= 0 || height <= 0) {
        error = "empty frame";
        return kResultFail;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> pixels(rowBytes * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows start at the bottom; a picture file's at the top.
    std::vector<unsigned char> flipped(pixels.size());
    for (int y = 0; y < height; ++y) {
        std::memcpy(&flipped[static_cast<size_t>(y) * rowBytes],
                    &pixels[static_cast<size_t>(height - 1 - y) * rowBytes], rowBytes);
    }
    // The window has no transparency: store the pixels opaque.
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(rowBytes))) {
        error = "cannot write " + path;
        return kResultFail;
    }
    return kResultOk;
}

}  // namespace astar::front
