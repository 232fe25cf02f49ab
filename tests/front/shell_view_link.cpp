// The view in a link's fragment: every view reads back as written, and a
// damaged or hostile fragment is refused with what is wrong.

#include <gtest/gtest.h>

#include <string>

#include "shell/view_link.h"

namespace astar::front {
namespace {

// Checks the short text that carries a view in a link: fields are formatted into parts split by
// semicolons, parsed back, and formatted again to the same text. The first test covers a link with
// its fields filled in and a few short ones; the second feeds broken text and looks for the reason
// in the error. Fields that are not given stay out of the text, so a bare "v1" is a whole link.
TEST(ViewLink, EveryFieldReadsBackAsWritten) {
    ViewLink link;
    link.map = ViewLink::Map::Cells;
    link.width = 5;
    link.height = 2;
    // Ten cells, row after row, written as runs: two floor, three wall, one floor, one wall, three
    // floor become "2.3@.@3.", where a run of one has no number.
    link.cells = "..@@@.@...";
    link.fileName = "rooms-2_b.map";
    link.planner = PlannerKind::kTheta;
    link.pace = 16;
    // The values stand in the order of the letters in the text: w5 h1 s1 r0 a1 p0 f1 c1.
    link.options = ViewLink::Options{5, true, true, false, true, false, true, true};
    link.eye = Vector3(0.5f, 0.55f, -0.4f);
    link.yaw = 0.1f;
    link.pitch = -0.7853982f;
    const std::string text = FormatViewLink(link);
    EXPECT_EQ(text, "v1;m=c5x2:2.3@.@3.;f=rooms-2_b.map;p=theta;n=16;o=w5h1s1r0a1p0f1c1;e=0.5,0.55,-0.4;y=0.1,-0.7853982");
    std::string error;
    const std::optional<ViewLink> back = ParseViewLink(text, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->cells, link.cells);
    EXPECT_EQ(back->fileName, link.fileName);
    EXPECT_EQ(back->width, 5);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->planner, link.planner);
    EXPECT_EQ(back->pace, link.pace);
    EXPECT_TRUE(back->options == link.options);
    EXPECT_EQ(*back->eye, *link.eye);  // bit for bit: the same picture
    EXPECT_EQ(*back->yaw, *link.yaw);
    EXPECT_EQ(*back->pitch, *link.pitch);
    EXPECT_EQ(FormatViewLink(*back), text);

    for (const char* other : {"v1", "v1;m=b13", "v1;m=sgamelike512;p=astar"}) {
        const std::optional<ViewLink> read = ParseViewLink(other, &error);
        ASSERT_TRUE(read) << other << ": " << error;
        EXPECT_EQ(FormatViewLink(*read), other);
    }
}

TEST(ViewLink, ADamagedOrHostileFragmentIsRefusedWithWhatIsWrong) {
    // The run of 129 fits the width of 129, so the size alone is at fault. The count in the next
    // text has twenty digits, too many for 64 bits, and must not wrap into a small one.
    const std::string big = "v1;m=c129x1:129.";
    const std::string runs = "v1;m=c2x2:99999999999999999999.";
    struct Case {
        std::string text, message;
    };
    // A nan compares false with any limit, so a plain "too large" test would let it through; it is
    // listed apart from 1e9.
    for (const Case& c : {Case{"", "does not start with v1"}, Case{"v2;m=b1", "does not start with v1"},
                          Case{"v1;m=b14", "is not 0 ... 13"}, Case{"v1;m=s../../etc/passwd", "none of the page's sample maps"},
                          Case{"v1;m=shttp://elsewhere/x", "none of the page's sample maps"},
                          Case{big, "a link carries maps up to 128 x 128"}, Case{runs, "run past its size"},
                          Case{"v1;m=c2x2:3.", "are 3, not 2 x 2"}, Case{"v1;m=c2x2:4x", "hold 'x'"},
                          Case{"v1;p=astar;p=jps", "cannot use"}, Case{"v1;q=1", "cannot use"},
                          Case{"v1;p=rm -rf", "none of the demo's"}, Case{"v1;m=c1x1:.;f=../../x.map", "is not NAME.map"},
                          Case{"v1;m=c1x1:.;f=.map", "is not NAME.map"}, Case{"v1;n=0", "is not 1 ..."},
                          Case{"v1;o=w6h0s0r0a0p1f0c0", "are not w0..5"}, Case{"v1;e=1,2", "has not 3 numbers"},
                          Case{"v1;e=1,2,nan", "numbers up to 1000"}, Case{"v1;e=1,2,1e9", "numbers up to 1000"},
                          Case{"v1;" + std::string(9000, 'x'), "at most 8192"}}) {
        std::string error;
        EXPECT_FALSE(ParseViewLink(c.text, &error)) << c.text.substr(0, 60);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text.substr(0, 60) << ": " << error;
        EXPECT_LT(error.size(), 200u) << error;  // outside text is cut short in the message
    }
}

}  // namespace
}  // namespace astar::front
