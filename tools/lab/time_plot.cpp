/*
 * Draws a scatter plot of query times straight into an RGB pixel buffer. Everything goes through
 * Fill, which goes through Set, where pixels outside the image are dropped. PlotTimes first scans
 * all series for the ranges, then maps lengths linearly to x and times logarithmically to y. It
 * paints in layers, grid and labels, axes, points and legend, so what comes later covers what came
 * before. Text is made of filled squares from a 5 by 8 font, and the layout relies on each
 * character taking 12 pixels at scale 2.
 */
#include "time_plot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace astar::lab {
namespace {

using inspect::Rgb;
using inspect::RgbImage;

// 5 x 8 glyphs, one string of 8 rows of 5 columns each ('#' ink).
struct Glyph {
    char c;
    const char* rows;
};
// Each string reads left to right, top to bottom: '1' begins "..#..", then ".##..". The last row
// is kept for the tails of letters such as 'g' and 'p'.
constexpr Glyph kFont[] = {
    {'a', "...........###.....#.#####...#.####....."},
    {'b', "#....#....####.#...##...##...#####......"},
    {'c', "...........#####....#....#.....####....."},
    {'d', "....#....#.#####...##...##...#.####....."},
    {'e', "...........###.#...#######.....####....."},
    {'f', "..##..#...####..#....#....#....#........"},
    {'g', "...........#####...##...#.####....#.###."},
    {'h', "#....#....####.#...##...##...##...#....."},
    {'i', "..#........##....#....#....#...###......"},
    {'j', "...#........##....#....#....#.#..#..##.."},
    {'k', "#....#....#..#.#.#..##...#.#..#..#......"},
    {'l', ".##....#....#....#....#....#...###......"},
    {'m', "..........##.#.#.#.##.#.##.#.##.#.#....."},
    {'n', "..........####.#...##...##...##...#....."},
    {'o', "...........###.#...##...##...#.###......"},
    {'p', "..........####.#...##...#####.#....#...."},
    {'q', "...........#####...##...#.####....#....#"},
    {'r', "..........#.##.##..##....#....#........."},
    {'s', "...........#####.....###.....#####......"},
    {'t', ".#....#...####..#....#....#.....##......"},
    {'u', "..........#...##...##...##...#.####....."},
    {'v', "..........#...##...##...#.#.#...#......."},
    {'w', "..........#...##.#.##.#.##.#.#.#.#......"},
    {'x', "..........#...#.#.#...#...#.#.#...#....."},
    {'y', "..........#...##...##...#.####....#.###."},
    {'z', "..........#####...#...#...#...#####....."},
    {'0', ".###.#...##..###.#.###..##...#.###......"},
    {'1', "..#...##....#....#....#....#...###......"},
    {'2', ".###.#...#....#...#...#...#...#####....."},
    {'3', "#####...#...#.....#.....##...#.###......"},
    {'4', "...#...##..#.#.#..#.#####...#....#......"},
    {'5', "######....####.....#....##...#.###......"},
    {'6', "..##..#...#....####.#...##...#.###......"},
    {'7', "#####....#...#...#...#....#....#........"},
    {'8', ".###.#...##...#.###.#...##...#.###......"},
    {'9', ".###.#...##...#.####....#...#..##......."},
    {'-', "...............#####...................."},
    {'.', "..........................##...##......."},
    {',', "..........................##....#...#..."},
    {'(', "...#...#...#....#....#.....#.....#......"},
    {')', ".#.....#.....#....#....#...#...#........"},
    {'/', "....#...#....#...#...#....#...#........."},
};
constexpr int kGlyphWidth = 5, kGlyphHeight = 8;

const char* GlyphRows(char c) {
    for (const Glyph& glyph : kFont)
        if (glyph.c == c) return glyph.rows;
    return nullptr;
}

void Set(RgbImage& image, int x, int y, Rgb color) {
    // Callers may pass coordinates beyond the edges, as a long label can; this test keeps the
    // index below inside the buffer.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 3;
    image.pixels[i] = color.r;
    image.pixels[i + 1] = color.g;
    image.pixels[i + 2] = color.b;
}

// x1 and y1 are exclusive, so neighbouring rectangles can share an edge value without overlapping,
// and an empty or reversed range paints nothing.
void Fill(RgbImage& image, int x0, int y0, int x1, int y1, Rgb color) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) Set(image, x, y, color);
}

// "1 us", "10 us", ... "1 s" for a power of ten of seconds.
std::string DecadeLabel(int exponent) {
    static const char* const kUnits[] = {"ns", "us", "ms", "s"};
    // Each unit covers three decades: the remainder gives the zeros and the quotient the unit.
    // Exponent -5 gives 4, so one zero and unit 1, "10 us". Exponents outside -9 to 2 have no unit
    // here and use the "1e" form.
    const int shifted = exponent + 9;  // 10^-9 s is 1 ns
    if (shifted < 0 || shifted >= 12) return "1e" + std::to_string(exponent) + " s";
    std::string label = "1";
    for (int i = 0; i < shifted % 3; ++i) label += '0';
    return label + " " + kUnits[shifted / 3];
}

}  // namespace

int DrawText(RgbImage& image, int x, int y, const std::string& text, Rgb color, int scale) {
    int penX = x;
    for (char c : text) {
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, which a plain char can hold. Capitals come out as lower case.
        const char* rows = GlyphRows(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        if (rows != nullptr && std::strlen(rows) >= kGlyphWidth * kGlyphHeight) {
            for (int row = 0; row < kGlyphHeight; ++row)
                for (int col = 0; col < kGlyphWidth; ++col)
                    if (rows[row * kGlyphWidth + col] == '#')
                        Fill(image, penX + col * scale, y + row * scale, penX + (col + 1) * scale,
                             y + (row + 1) * scale, color);
        }
        // Advances for characters without a glyph too, which is how a space gets its width. The
        // blank column after the last character counts in the returned width.
        penX += (kGlyphWidth + 1) * scale;
    }
    return penX - x;
}

Rgb SeriesColor(const std::string& name) {
    if (name == "astar") return {220, 40, 40};
    if (name == "jps") return {30, 90, 220};
    if (name == "theta") return {20, 160, 60};
    if (name == "dijkstra") return {235, 140, 0};
    if (name == "best-first") return {150, 60, 200};
    return {120, 120, 120};
}

RgbImage PlotTimes(const std::vector<PlotSeries>& series) {
    RgbImage image;
    image.width = 960;
    image.height = 640;
    // Three bytes per pixel, all 255, make a white background.
    image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3, 255);
    const Rgb black{0, 0, 0}, grid{225, 225, 225};
    const int left = 110, right = image.width - 30, top = 44, bottom = image.height - 70;

    // The ranges: lengths from 0, times to whole decades around the data.
    double maxLength = 1.0, minTime = 1e300, maxTime = 0.0;
    for (const PlotSeries& s : series) {
        for (double length : s.lengths) maxLength = std::max(maxLength, length);
        for (double t : s.seconds) {
            // Times below a nanosecond count as one, since the logarithm of zero has no finite
            // value; py applies the same floor.
            minTime = std::min(minTime, std::max(t, 1e-9));
            maxTime = std::max(maxTime, std::max(t, 1e-9));
        }
    }
    // maxTime is still 0 only when no series has a time; one microsecond then stands in so that
    // the axis has a range.
    if (maxTime <= 0.0) minTime = maxTime = 1e-6;
    const int lowDecade = static_cast<int>(std::floor(std::log10(minTime)));
    // At least one decade apart, or py would divide by zero. Times from 3 us to 400 us give
    // decades -6 and -3, an axis from 1 us to 1 ms.
    const int highDecade = std::max(lowDecade + 1, static_cast<int>(std::ceil(std::log10(maxTime))));
    const auto px = [&](double length) {
        return left + static_cast<int>(std::lround(length / maxLength * (right - left)));
    };
    const auto py = [&](double seconds) {
        const double position = (std::log10(std::max(seconds, 1e-9)) - lowDecade) / (highDecade - lowDecade);
        // Subtracted from bottom because y grows downwards: the lowest decade lands on bottom
        // (570) and the highest on top (44).
        return bottom - static_cast<int>(std::lround(position * (bottom - top)));
    };

    // Grid lines and tick labels: every decade of time, five steps of length.
    for (int decade = lowDecade; decade <= highDecade; ++decade) {
        const int y = py(std::pow(10.0, decade));
        Fill(image, left, y, right, y + 1, grid);
        const std::string label = DecadeLabel(decade);
        // Right-aligned, ending 8 pixels left of the axis; the 8 taken off y is half the 16 pixel
        // text height, which centres the label on its line.
        DrawText(image, left - 8 - static_cast<int>(label.size()) * 12, y - 8, label, black, 2);
    }
    for (int step = 0; step <= 5; ++step) {
        const double length = maxLength * step / 5.0;
        const int x = px(length);
        Fill(image, x, top, x + 1, bottom, grid);
        char label[32];
        std::snprintf(label, sizeof label, "%.0f", length);
        // Six pixels a character is half its advance, so the label is centred under its grid line.
        DrawText(image, x - static_cast<int>(std::strlen(label)) * 6, bottom + 8, label, black, 2);
    }
    Fill(image, left, top, left + 2, bottom + 1, black);
    Fill(image, left, bottom, right, bottom + 2, black);
    DrawText(image, (left + right) / 2 - 84, bottom + 36, "optimal length", black, 2);
    DrawText(image, left - 100, 6, "time per query (log)", black, 2);

    // The queries: a small square each, in each planner's colour.
    for (const PlotSeries& s : series)
        for (size_t i = 0; i < s.lengths.size() && i < s.seconds.size(); ++i) {
            const int x = px(s.lengths[i]), y = py(s.seconds[i]);
            // Three by three pixels centred on the point; where points overlap, the later series
            // shows.
            Fill(image, x - 1, y - 1, x + 2, y + 2, s.color);
        }

    // The legend, top right: a colour square and the name of each planner.
    int widest = 0;
    for (const PlotSeries& s : series) widest = std::max(widest, static_cast<int>(s.name.size()) * 12);
    // The 52 is 40 pixels up to the name and 12 after it. With "best-first" as the longest name,
    // widest is 120 and the box 172 wide.
    const int legendWidth = widest + 52, legendHeight = static_cast<int>(series.size()) * 24 + 12;
    const int lx = right - legendWidth - 10, ly = top + 10;
    Fill(image, lx, ly, lx + legendWidth, ly + legendHeight, black);
    // A white box one pixel smaller on each side leaves a black border and hides any points
    // beneath the legend.
    Fill(image, lx + 1, ly + 1, lx + legendWidth - 1, ly + legendHeight - 1, {255, 255, 255});
    for (size_t i = 0; i < series.size(); ++i) {
        const int y = ly + 10 + static_cast<int>(i) * 24;
        Fill(image, lx + 10, y, lx + 30, y + 16, series[i].color);
        DrawText(image, lx + 40, y, series[i].name, black, 2);
    }
    return image;
}

}  // namespace astar::lab
