// The search picture's layout: cell sizes that keep small and large grids
// readable, the orientation of rows, and pictures that cannot be painted.

#include <gtest/gtest.h>

#include "snapshot/search_picture.h"

namespace astar::inspect {
namespace {

TEST(SearchPicture, ChoosesACellSizeThatKeepsEveryGridReadable) {
    struct Case {
        int rows, columns, pixels;
    };
    const Case cases[] = {{20, 20, 32}, {8, 8, 32}, {24, 32, 32}, {40, 40, 25},
                          {512, 512, 2}, {256, 512, 2}, {1024, 1024, 1}, {4000, 10, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(PictureCellSize(c.rows, c.columns), c.pixels) << c.rows << " x " << c.columns;
}

// The colours the README promises, as values of their own (not the
// painter's constants): floor white, walls the demo's 0.2 grey, open cells
// blue, closed cells yellow, and the thin grey grid between large cells.
namespace readme_colors {
constexpr Rgb kFloor{255, 255, 255};
constexpr Rgb kWall{51, 51, 51};
constexpr Rgb kOpen{0, 0, 255};
constexpr Rgb kClosed{255, 255, 0};
constexpr Rgb kGridLine{200, 200, 200};
}  // namespace readme_colors

SearchPicture TwoByThree(bool rowZeroAtTop) {
    SearchPicture picture;
    picture.rows = 2;
    picture.columns = 3;
    picture.rowZeroAtTop = rowZeroAtTop;
    picture.cells = {SearchPicture::kWall, SearchPicture::kOpen, SearchPicture::kClosed,
                     SearchPicture::kFloor, SearchPicture::kFloor, SearchPicture::kFloor};
    return picture;
}

TEST(SearchPicture, PutsRowZeroAtTheBottomUnlessAskedOtherwise) {
    for (const bool top : {false, true}) {
        const SearchPicture picture = TwoByThree(top);
        const RgbImage image = PaintSearchPicture(picture);
        ASSERT_EQ(image.width, 96);
        ASSERT_EQ(image.height, 64);
        const int rowZeroY = top ? 16 : 48;
        EXPECT_EQ(image.At(16, rowZeroY), readme_colors::kWall) << top;
        EXPECT_EQ(image.At(48, rowZeroY), readme_colors::kOpen) << top;
        EXPECT_EQ(image.At(80, rowZeroY), readme_colors::kClosed) << top;
        EXPECT_EQ(image.At(16, 64 - rowZeroY), readme_colors::kFloor) << top;
        int x = 0, y = 0;
        CellCenterPixel(picture, GridCoord{0, 2}, x, y);
        EXPECT_EQ(x, 80);
        EXPECT_EQ(y, rowZeroY);
        // The thin grid between large cells.
        EXPECT_EQ(image.At(32, 10), readme_colors::kGridLine) << top;
    }
}

TEST(SearchPicture, PaintsNothingForAnInconsistentPicture) {
    SearchPicture picture = TwoByThree(false);
    picture.cells.pop_back();
    EXPECT_EQ(PaintSearchPicture(picture).width, 0);
    EXPECT_EQ(PaintSearchPicture(SearchPicture{}).width, 0);
}

}  // namespace
}  // namespace astar::inspect
