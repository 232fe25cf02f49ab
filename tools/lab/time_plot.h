#pragma once
// `compare --plot`: time per query against the optimal length, one colour
// per planner, the time on a log scale, with a legend and axis labels in a
// small built-in bitmap font (no font files, no font library).

#include <string>
#include <vector>

#include "snapshot/search_picture.h"

namespace astar::lab {

struct PlotSeries {
    std::string name;  // the legend's label
    inspect::Rgb color;
    std::vector<double> lengths;  // x: the optimal length of each query
    std::vector<double> seconds;  // y: its time, the same count
};

// The colour of a planner's series ("astar", "jps", ...); grey for another name.
inspect::Rgb SeriesColor(const std::string& name);

// The plot, 960 x 640 pixels.
inspect::RgbImage PlotTimes(const std::vector<PlotSeries>& series);

// Draws text in the built-in font (lower case, digits, " -.,()/"; other
// characters are left blank) with its top left corner at (x, y), each font
// pixel `scale` pixels wide. Returns the width drawn.
int DrawText(inspect::RgbImage& image, int x, int y, const std::string& text, inspect::Rgb color, int scale);

}  // namespace astar::lab
