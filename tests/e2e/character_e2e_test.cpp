// End-to-end tests of the hero's character in astar-demo: drawn at its start,
// walking after a click, walking on across a resize, and the messages and
// exit codes of a missing or unusable mesh and of missing footstep sounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "demo_process.h"
#include "demo_session.h"
#include "hero_view.h"
#include "png_image.h"
#include "view_math.h"
#include "virtual_display.h"

namespace astar::e2e {
namespace {

// The grid's part of the window: left of the panel, below the settings text.
const PixelRect kWholeGrid{0, 110, 640 - 170, 480};

class CharacterEndToEnd : public DemoSession {
protected:
    CharacterEndToEnd() : DemoSession("character_") {}
    DemoRun RunScript(const std::string& text, const std::vector<std::string>& extra = {}) const {
        const std::string path = (m_dir / "input.txt").string();
        std::ofstream(path) << text;
        std::vector<std::string> args = {"--script", path};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunDemo(args);
    }

    // A copy of the program whose only media folder is a copy of the
    // build's, so that a test may remove or spoil one file.
    std::string ProgramWithMediaCopy() const {
        const fs::path program = m_dir / "bin" / "astar-demo";
        fs::create_directories(m_dir / "bin");
        fs::copy(ASTAR_MEDIA_BUILD_DIR, MediaCopy(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::copy_file(ASTAR_DEMO_PATH, program, fs::copy_options::overwrite_existing);
        return program.string();
    }
    fs::path MediaCopy() const { return m_dir / "bin" / "media"; }

    static std::string Click(long frame, Pixel p) {
        return Frame(frame, "click " + std::to_string(p.x) + " " + std::to_string(p.y));
    }
};

std::string ShotName(long frame) {
    std::string name = std::to_string(frame);
    name.insert(0, "walk");
    name.append(".png");
    return name;
}

double Distance(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }

// The colours of the hero's skin texture as the demo's light shows them
// (over the grid's tiles, where no wood is near).
// None of them is a colour of the grid (red route, blue cells, grey walls:
// the maps used here have no walls).
bool IsShirt(const Rgb& c) { return c.r > 90 && c.r < 220 && c.g * 100 < c.r * 45 && c.b * 100 < c.r * 45; }
bool IsJeans(const Rgb& c) { return c.b > c.r + 15 && c.r < 80 && c.g < 120 && c.b < 160; }
bool IsSkin(const Rgb& c) { return c.r > c.g && c.g > c.b && c.r > 120 && !IsShirt(c); }
bool IsHair(const Rgb& c) { return std::max({c.r, c.g, c.b}) < 0x60; }

// The mean place of the character's pixels of one kind, over the grid.
Blob FindParts(const PngImage& image, const View& view, const PixelRect& area, bool (*is)(const Rgb&)) {
    Blob blob;
    for (int y = std::max(area.y0, 0); y < std::min(area.y1, image.Height()); ++y)
        for (int x = std::max(area.x0, 0); x < std::min(area.x1, image.Width()); ++x)
            if (is(image.At(x, y)) && OverTheGrid(view, x, y)) {
                ++blob.pixels;
                blob.x += x;
                blob.y += y;
            }
    if (blob.pixels > 0) {
        blob.x /= blob.pixels;
        blob.y /= blob.pixels;
    }
    return blob;
}

// The screen direction of a world step from a point, made a unit vector.
void ScreenDirection(const View& view, Vec3 at, Vec3 step, double& dx, double& dy) {
    const Pixel a = view.Project(at);
    const Pixel b = view.Project({at.x + step.x, at.y + step.y, at.z + step.z});
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    dx = (b.x - a.x) / length;
    dy = (b.y - a.y) / length;
}

// Textured and right way up: the shirt, the jeans and the skin show, and
// the shirt lies from the jeans the way the view shows "up" at the hero.
void ExpectUprightAndTextured(const PngImage& image, const View& view, const PixelRect& area, Vec3 at,
                              const std::string& what) {
    const Blob shirt = FindParts(image, view, area, IsShirt);
    const Blob jeans = FindParts(image, view, area, IsJeans);
    const Blob skin = FindParts(image, view, area, IsSkin);
    EXPECT_GT(shirt.pixels, 25) << what << ": the red shirt";
    EXPECT_GT(jeans.pixels, 15) << what << ": the blue jeans";
    EXPECT_GT(skin.pixels, 5) << what << ": the skin";
    double upX = 0.0, upY = 0.0;
    ScreenDirection(view, at, {0.0, 0.2, 0.0}, upX, upY);
    const double up = (shirt.x - jeans.x) * upX + (shirt.y - jeans.y) * upY;
    EXPECT_GT(up, 5.0) << what << ": shirt at " << shirt.x << "," << shirt.y << ", jeans at " << jeans.x << ","
                       << jeans.y;
}

TEST_F(CharacterEndToEnd, TheHeroIsDrawnOnItsStartCell) {
    const DemoRun run = RunScript(Frame(3, "screenshot start.png") + Frame(4, "key C") + Frame(7, "screenshot angled.png") +
                                  Frame(8, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Without a character these places show white tiles only.
    for (const auto& [file, view] : {std::pair{"start.png", StartView()}, std::pair{"angled.png", AngledView()}}) {
        const PngImage image = Shot(file);
        const Blob hero = FindCharacter(image, view, CharacterBox(view));
        EXPECT_GT(hero.pixels, 300) << file;
        // ...and nowhere else on the grid.
        const Blob around = FindCharacter(image, view, CharacterBox(view, kHeroStart, 20));
        EXPECT_LT(FindCharacter(image, view, kWholeGrid).pixels, around.pixels + 50) << file;
        // It stands on its cell: the lowest part (the feet) is near the cell's middle.
        const Pixel cell = view.Project(kHeroStart);
        EXPECT_LT(Distance(hero.x, hero.y, cell.x, cell.y), 60.0) << file;
    }
    // Seen from above, the shirt lies further out from the picture's middle
    // than the jeans (the head is nearer the eye): an upside-down hero has
    // them the other way, an untextured one neither.
    ExpectUprightAndTextured(Shot("start.png"), StartView(), CharacterBox(StartView()), kHeroStart, "start.png");
}

// On the software renderer the tests run on the hero is drawn coarser as it
// is small on screen, as --hero-detail coarse asks; --hero-detail full draws
// its whole mesh, which shows in the picture.
TEST_F(CharacterEndToEnd, TheHeroIsCoarseOnASoftwareRendererUnlessFullDetailIsAsked) {
    const std::string script = Frame(1, "key C") + Frame(20, "screenshot hero.png") + Frame(21, "quit");
    std::vector<std::vector<unsigned char>> pixels;
    for (const char* detail : {"", "coarse", "full"}) {
        std::vector<std::string> extra;
        if (*detail) extra = {"--hero-detail", detail};
        ASSERT_EQ(RunScript(script, extra).exitCode, 0) << detail;
        const PngImage image = Shot("hero.png");
        const PixelRect box = CharacterBox(AngledView());
        std::vector<unsigned char> bytes;
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x) {
                if (!image.Contains(x, y)) continue;
                const Rgb c = image.At(x, y);
                bytes.insert(bytes.end(), {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                                           static_cast<unsigned char>(c.b)});
            }
        pixels.push_back(bytes);
    }
    EXPECT_TRUE(pixels[0] == pixels[1]) << "the default is not the coarse detail";
    EXPECT_FALSE(pixels[0] == pixels[2]) << "full detail draws what coarse does";
}

// Single step off: the route is ready in the frame of the click.
std::string WalkScript(Pixel goal) {
    std::string script = "1 key P\n5 click ";
    script += std::to_string(goal.x);
    script += ' ';
    script += std::to_string(goal.y);
    script += '\n';
    return script;
}

TEST_F(CharacterEndToEnd, AfterAClickTheHeroWalksTowardTheGoal) {
    const View view = StartView();
    const Pixel goal = view.Cell(2, 17);  // along its own row, to the right
    std::string script = WalkScript(goal);
    const long frames[] = {5, 35, 65, 95, 125};
    for (long f : frames) script += Frame(f, "screenshot " + ShotName(f));
    script += Frame(126, "quit");
    const DemoRun run = RunScript(script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    double lastDistance = 1e9;
    double firstX = 0.0;
    for (long f : frames) {
        const std::string file = ShotName(f);
        const Blob hero = FindCharacter(Shot(file), view, kWholeGrid);
        ASSERT_GT(hero.pixels, 300) << file;
        const double distance = Distance(hero.x, hero.y, goal.x, goal.y);
        if (f == frames[0]) firstX = hero.x;
        else EXPECT_LT(distance, lastDistance - 10.0) << file << " at " << hero.x << "," << hero.y;
        lastDistance = distance;
    }
    // Two seconds of walking at 1/5.7 units a second: about 7 of the grid's
    // 21-pixel cells, less the quarter second of starting; twice the speed,
    // or half of it, is far outside.
    const PngImage last = Shot(ShotName(125));
    const Blob end = FindCharacter(last, view, kWholeGrid);
    EXPECT_GT(end.x - firstX, 80.0);
    const double walked = 2.0 / 5.7;
    const double pixels = view.Project({kHeroStart.x + walked, 0.0, kHeroStart.z}).x - view.Project(kHeroStart).x;
    EXPECT_GT(end.x - firstX, 0.8 * pixels) << "expected about " << pixels;
    EXPECT_LT(end.x - firstX, 1.15 * pixels) << "expected about " << pixels;
    EXPECT_LT(std::abs(end.y - FindCharacter(Shot(ShotName(frames[0])), view, kWholeGrid).y), 20.0) << "along its row";
    ExpectUprightAndTextured(last, view, kWholeGrid, {kHeroStart.x + walked, 0.0, kHeroStart.z}, ShotName(125));
}

// Walking away from the angled view's eye, the hero shows the back of its
// head: at the height of the face, dark hair rather than lit skin. A hero
// walking backwards shows its face there.
TEST_F(CharacterEndToEnd, TheHeroFacesTheWayItWalks) {
    const View view = AngledView();
    const Pixel goal = view.Cell(17, 2);  // along its own column, away from the eye
    const DemoRun run = RunScript(Frame(1, "key P") + Frame(2, "key C") + Click(5, goal) +
                                  Frame(80, "screenshot away.png") + Frame(81, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const PngImage image = Shot("away.png");
    // Where the head is after 75 frames of walking (give or take the start),
    // seen against the sky beyond the floor.
    const double z = kHeroStart.z + 75.0 / 60.0 / 5.7 * 0.9;
    const Pixel head = view.Project({kHeroStart.x, 0.28, z});
    const Rgb sky{63, 175, 255};
    // The box stays below the panel's state line.
    const PixelRect box{head.x - 15, head.y - 20, head.x + 35, head.y + 30};
    int top = -1;
    for (int y = box.y0; y < box.y1 && top < 0; ++y)
        for (int x = box.x0; x < box.x1; ++x)
            if (image.Contains(x, y) && !Near(image.At(x, y), sky, 3)) top = y;
    ASSERT_GT(top, box.y0) << "the head reaches above the box around " << head.x << "," << head.y;
    ASSERT_GE(top, 0) << "no head near " << head.x << "," << head.y;
    int hair = 0, skin = 0;
    for (int y = top + 9; y < top + 12; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const Rgb c = image.At(x, y);
            if (Near(c, sky, 3)) continue;
            if (IsHair(c)) ++hair;
            else if (IsSkin(c)) ++skin;
        }
    EXPECT_GT(hair, 15);
    EXPECT_GT(hair, 2 * skin) << "hair " << hair << ", skin " << skin << " at the face's height";
}

// Shoe leather (the texture's (70, 46, 34), lit): dark brown, which the
// route's black ticks and red lines, the cells and the tiles are not.
bool IsShoe(const Rgb& c) {
    return std::max({c.r, c.g, c.b}) < 140 && c.r > c.g && c.g > c.b && c.r - c.b >= 15 && c.r > 35;
}

// Walking right: how many pixels lower on the screen the front shoe is than
// the back one. The shoe pixels over the grid within the 22 lowest rows that
// any reaches (far below the hair and the belt), split halfway between the
// leftmost and the rightmost.
double FrontFootDrop(const PngImage& image, const View& view) {
    std::vector<Pixel> shoe;
    int lowest = -1;
    for (int y = kWholeGrid.y0; y < kWholeGrid.y1; ++y)
        for (int x = kWholeGrid.x0; x < kWholeGrid.x1; ++x)
            if (IsShoe(image.At(x, y)) && OverTheGrid(view, x, y)) {
                shoe.push_back({x, y});
                lowest = y;
            }
    std::erase_if(shoe, [&](Pixel p) { return p.y <= lowest - 22; });
    if (shoe.size() < 40) {
        ADD_FAILURE() << "no shoes: " << shoe.size() << " pixels";
        return 0.0;
    }
    const auto [left, right] =
        std::minmax_element(shoe.begin(), shoe.end(), [](Pixel a, Pixel b) { return a.x < b.x; });
    const double middle = (left->x + right->x) / 2.0;
    double frontY = 0.0, backY = 0.0;
    int front = 0, back = 0;
    for (const Pixel p : shoe) {
        if (p.x > middle) frontY += p.y, ++front;
        else backY += p.y, ++back;
    }
    return front > 0 && back > 0 ? frontY / front - backY / back : 0.0;
}

// The walk that the media tool makes strikes the left heel at 0 s of its
// one-second cycle and the right heel at 0.5 s, and it plays from its start
// in the frame the hero sets off (the click's, single step off). Walking
// right in the angled view the hero turns its right side to the eye, so its
// right foot is the nearer and shows lower. A tenth of a second after the
// right heel strike the front foot is the lower, half a cycle later the
// higher; a hero mirrored left to right has them the other way round.
TEST_F(CharacterEndToEnd, TheHerosRightFootIsTheOneThatStrikesAtHalfTheWalkCycle) {
    const View view = AngledView();
    const DemoRun run = RunScript(Frame(1, "key P") + Frame(2, "key C") + Click(5, view.Cell(2, 17)) +
                                  Frame(42, "screenshot right.png") + Frame(72, "screenshot left.png") +
                                  Frame(73, "quit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_GT(FrontFootDrop(Shot("right.png"), view), 4.0) << "the right foot is not the front one";
    EXPECT_LT(FrontFootDrop(Shot("left.png"), view), -4.0) << "the left foot is not the front one";
}

TEST_F(CharacterEndToEnd, AResizeInTheMiddleOfAWalkLetsTheWalkGoOnFromWhereItWas) {
    const View view = StartView();
    const Pixel goal = view.Cell(2, 17);
    const std::string beforeShot = Frame(49, "screenshot before.png");
    const std::string shots = Frame(80, "screenshot after.png") + Frame(120, "screenshot later.png") + Frame(121, "quit");
    const DemoRun plain = RunScript(WalkScript(goal) + beforeShot + shots);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const Blob plainAfter = FindCharacter(Shot("after.png"), view, kWholeGrid);
    const Blob plainLater = FindCharacter(Shot("later.png"), view, kWholeGrid);

    // The same walk with the window made bigger and back again in between:
    // two device losses and resets.
    const DemoRun resized =
        RunScript(WalkScript(goal) + beforeShot + Frame(50, "resize 800 600") + Frame(55, "resize 640 480") + shots);
    ASSERT_EQ(resized.exitCode, 0) << resized.err;
    const Blob before = FindCharacter(Shot("before.png"), view, kWholeGrid);
    const Blob after = FindCharacter(Shot("after.png"), view, kWholeGrid);
    const Blob later = FindCharacter(Shot("later.png"), view, kWholeGrid);
    ASSERT_GT(before.pixels, 300);
    ASSERT_GT(after.pixels, 300);
    // Further along than before the resize, not back at the start, and where
    // the walk without a resize has it (give or take the pose: the gait's
    // phase starts again at a reset, so the legs may be elsewhere).
    EXPECT_GT(after.x, before.x + 20.0);
    EXPECT_GT(later.x, after.x + 30.0);
    EXPECT_LT(Distance(after.x, after.y, plainAfter.x, plainAfter.y), 25.0);
    EXPECT_LT(Distance(later.x, later.y, plainLater.x, plainLater.y), 25.0);
}

TEST_F(CharacterEndToEnd, AMissingMeshEndsWithAMessageNamingIt) {
    const std::string program = ProgramWithMediaCopy();
    fs::remove(MediaCopy() / "tiny_4anim.x");
    const DemoRun run = RunDemo({"--frames", "3"}, program);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("tiny_4anim.x"), std::string::npos) << run.err;
}

TEST_F(CharacterEndToEnd, AMissingMeshFileOnTheCommandLineEndsWithAMessageNamingIt) {
    const DemoRun run = RunDemo({"--frames", "3", "--mesh", "no_such_hero.x"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("no_such_hero.x"), std::string::npos) << run.err;
}

TEST_F(CharacterEndToEnd, ACorruptMeshEndsWithTheLoadersErrorNamingIt) {
    const std::string program = ProgramWithMediaCopy();
    std::ofstream(MediaCopy() / "tiny_4anim.x", std::ios::trunc) << "xof 0303txt 0032\nFrame Root { this is not\n";
    const DemoRun run = RunDemo({"--frames", "3"}, program);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("tiny_4anim.x"), std::string::npos) << run.err;
}

TEST_F(CharacterEndToEnd, AMeshWithoutTheThreeAnimationSetsEndsWithTheMeshLoadMessage) {
    const std::string program = ProgramWithMediaCopy();
    const fs::path mesh = MediaCopy() / "tiny_4anim.x";
    std::string text = ReadFile(mesh.string());
    const size_t jog = text.find("AnimationSet Jog");
    ASSERT_NE(jog, std::string::npos);
    text.replace(jog, 16, "AnimationSet Run");
    std::ofstream(mesh, std::ios::trunc) << text;
    const DemoRun run = RunDemo({"--frames", "3"}, program);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("This sample requires tiny_4anim.x or a mesh with identical animation sets."),
              std::string::npos)
        << run.err;
}

TEST_F(CharacterEndToEnd, AMeshNamedOnTheCommandLineIsTheOneShown) {
    const std::string program = ProgramWithMediaCopy();
    fs::rename(MediaCopy() / "tiny_4anim.x", m_dir / "hero.x");
    const DemoRun run = RunDemo({"--frames", "4", "--mesh", "hero.x", "--screenshot", "hero.png"}, program);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const View view = StartView();
    EXPECT_GT(FindCharacter(Shot("hero.png"), view, CharacterBox(view)).pixels, 300);
}

TEST_F(CharacterEndToEnd, AMissingFootstepSoundIsReportedAndTheDemoRunsOn) {
    const View view = StartView();
    std::ofstream(m_dir / "walk.txt") << WalkScript(view.Cell(2, 17));
    for (const char* missing : {"footfall00.wav", "footfall01.wav"}) {
        const std::string program = ProgramWithMediaCopy();
        fs::remove(MediaCopy() / missing);
        const DemoRun run = RunDemo({"--frames", "90", "--log", "log.txt", "--script",
                                     (m_dir / "walk.txt").string(), "--screenshot", "end.png"},
                                    program);
        ASSERT_EQ(run.exitCode, 0) << missing << ": " << run.err;
        const std::string log = ReadFile((m_dir / "log.txt").string());
        EXPECT_NE(log.find(std::string(missing) + " not found; continuing without sound.\n"), std::string::npos) << log;
        EXPECT_GT(FindCharacter(Shot("end.png"), view, kWholeGrid).pixels, 300) << missing;
    }
}

TEST_F(CharacterEndToEnd, WithoutAnAudioDeviceTheDemoRunsOnSilently) {
    // A walk (whose footfalls would play), the log saying why it is silent,
    // and the hero drawn where the walk has taken it.
    const View view = StartView();
    std::ofstream(m_dir / "walk.txt") << WalkScript(view.Cell(2, 17));
    std::vector<std::string> env = Environment();
    env.push_back("SDL_AUDIODRIVER=no_such_driver");
    DemoProcess demo(ASTAR_DEMO_PATH, env);
    const DemoRun run = demo.Run({"--no-message-box", "--fixed-dt", "0.0166667", "--frames", "60", "--log", "log.txt",
                                  "--script", (m_dir / "walk.txt").string(), "--screenshot", "end.png"},
                                 m_dir.string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string log = ReadFile((m_dir / "log.txt").string());
    EXPECT_NE(log.find("no audio"), std::string::npos) << log;
    EXPECT_NE(log.find("MSG_SetGoal"), std::string::npos) << log;
    const Blob hero = FindCharacter(Shot("end.png"), view, kWholeGrid);
    EXPECT_GT(hero.pixels, 300);
    EXPECT_GT(hero.x, view.Project(kHeroStart).x + 20.0) << "the walk went on";
}

}  // namespace
}  // namespace astar::e2e
