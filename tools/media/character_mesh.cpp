#include "character_mesh.h"

#include <algorithm>
#include <functional>

#include "character_rig.h"

namespace astar::media {

namespace {

// Weights of every bone for one vertex before the four strongest are kept.
struct BoneWeights {
    std::array<double, kBoneCount> w{};
    void Add(int bone, double weight) { w[static_cast<size_t>(bone)] += weight; }
    // Moves the share f of bone a's weight to bone b.
    void Move(int a, int b, double f) {
        const double moved = w[static_cast<size_t>(a)] * f;
        w[static_cast<size_t>(a)] -= moved;
        w[static_cast<size_t>(b)] += moved;
    }
};

std::array<SkinInfluence, 4> StrongestFour(const BoneWeights& all) {
    std::array<int, kBoneCount> order{};
    for (int i = 0; i < kBoneCount; ++i) order[static_cast<size_t>(i)] = i;
    // Stable order: heavier first, lower bone index among equals.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return all.w[static_cast<size_t>(a)] > all.w[static_cast<size_t>(b)];
    });
    std::array<SkinInfluence, 4> out{};
    double sum = 0;
    for (size_t i = 0; i < 4; ++i) {
        const int bone = order[i];
        const double w = all.w[static_cast<size_t>(bone)];
        if (w < 1e-4) break;
        out[i] = {bone, w};
        sum += w;
    }
    for (auto& influence : out) influence.weight = influence.bone >= 0 ? influence.weight / sum : 0;
    return out;
}

// A chain of bones along a tube: weight goes from bone k to bone k + 1 over
// [start, end] of the distance along the tube.
struct ChainBlend {
    int to;
    double start, end;
};

void ApplyChain(BoneWeights& weights, int first, const std::vector<ChainBlend>& blends, double d) {
    int current = first;
    double remaining = 1;
    for (const ChainBlend& blend : blends) {
        const double f = Smoothstep(blend.start, blend.end, d);
        weights.Add(current, remaining * (1 - f));
        remaining *= f;
        current = blend.to;
    }
    weights.Add(current, remaining);
}

using WeightFn = std::function<void(double along, Vec3 bindPos, BoneWeights&)>;
// Cross-section shape: unit factors along the ring's first (seam) and second axis.
using ShapeFn = std::function<std::array<double, 2>(double angle)>;

double SignedPow(double v, double p) { return v < 0 ? -std::pow(-v, p) : std::pow(v, p); }

ShapeFn Ellipse() {
    return [](double a) { return std::array<double, 2>{std::cos(a), std::sin(a)}; };
}
ShapeFn Superellipse(double n) {
    return [n](double a) {
        return std::array<double, 2>{SignedPow(std::cos(a), 2 / n), SignedPow(std::sin(a), 2 / n)};
    };
}

// A grid of (rows + 1) x (cols + 1) vertices, the last column repeating the
// first (the texture seam). Rows whose points all coincide are poles.
struct Grid {
    int rows = 0, cols = 0;
    std::vector<Vec3> points;    // row-major
    std::vector<double> along;   // per row: distance along the part (for weights)
    std::vector<double> rowT;    // per row: 0..1 texture parameter along the part
    Vec3 poleNormalFirst, poleNormalLast;  // outward normals at pole rows
    Vec3& At(int r, int c) { return points[static_cast<size_t>(r * (cols + 1) + c)]; }
    const Vec3& At(int r, int c) const { return points[static_cast<size_t>(r * (cols + 1) + c)]; }
};

bool IsPoleRow(const Grid& g, int r) {
    for (int c = 1; c <= g.cols; ++c)
        if (Length(g.At(r, c) - g.At(r, 0)) > 1e-9) return false;
    return true;
}

void AddGrid(CharacterMesh& mesh, const Grid& g, Part part, const WeightFn& weightFn, bool mirrorU = false) {
    const uint32_t base = static_cast<uint32_t>(mesh.positions.size());
    const UvRect rect = AtlasRegion(part);
    for (int r = 0; r <= g.rows; ++r) {
        const bool pole = IsPoleRow(g, r);
        for (int c = 0; c <= g.cols; ++c) {
            const Vec3 p = g.At(r, c);
            Vec3 n;
            if (pole) {
                n = r == 0 ? g.poleNormalFirst : g.poleNormalLast;
            } else {
                const int cPrev = c == 0 ? g.cols - 1 : c - 1;
                const int cNext = c == g.cols ? 1 : c + 1;
                const Vec3 ds = g.At(r, cNext) - g.At(r, cPrev);
                const Vec3 dt = g.At(std::min(r + 1, g.rows), c) - g.At(std::max(r - 1, 0), c);
                n = Normalize(Cross(ds, dt));
            }
            // The right side's parts are the mirror images of the left's; running
            // u backwards makes both sides share one texture region texel for texel.
            const double s = mirrorU ? 1.0 - static_cast<double>(c) / g.cols : static_cast<double>(c) / g.cols;
            const double t = g.rowT[static_cast<size_t>(r)];
            mesh.positions.push_back(p);
            mesh.normals.push_back(n);
            // t = 0 at the part's start; the image shows the start at the bottom
            // of its region so that heads and torsos stand upright in the atlas.
            mesh.uvs.push_back({rect.u0 + (rect.u1 - rect.u0) * s, rect.v1 - (rect.v1 - rect.v0) * t});
            mesh.parts.push_back(part);
            mesh.surfaceParams.push_back({s, t});
            BoneWeights w;
            weightFn(g.along[static_cast<size_t>(r)], p, w);
            mesh.skin.push_back(StrongestFour(w));
        }
    }
    auto index = [&](int r, int c) { return base + static_cast<uint32_t>(r * (g.cols + 1) + c); };
    auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
        const Vec3 pa = mesh.positions[a], pb = mesh.positions[b], pc = mesh.positions[c];
        if (Length(Cross(pb - pa, pc - pa)) < 1e-12) return;  // degenerate at a pole
        mesh.triangles.push_back({a, b, c});
    };
    for (int r = 0; r < g.rows; ++r) {
        for (int c = 0; c < g.cols; ++c) {
            const uint32_t v00 = index(r, c), v10 = index(r, c + 1);
            const uint32_t v01 = index(r + 1, c), v11 = index(r + 1, c + 1);
            add(v00, v10, v11);
            add(v00, v11, v01);
        }
    }
}

// One cross-section of a tube at distance d along its axis.
struct Section {
    double d;        // distance along the axis from the tube's start point
    double ra, rb;   // radii along the seam axis and the second axis
    Vec3 offset{};   // shift of the ring centre off the straight axis
};

struct TubeSpec {
    Vec3 start;                     // where d = 0 lies
    Vec3 axis;                      // unit direction of increasing d
    Vec3 seam;                      // direction of the texture seam (made perpendicular to axis)
    std::vector<Section> sections;  // increasing d
    double capStart = 0;            // length of the rounded cap before the first section
    double capEnd = 0;              // length of the rounded cap after the last section
    int around = 24;                // vertices around (plus the seam duplicate)
    double spacing = 0.025;         // ring spacing along the body of the tube
    ShapeFn shape = Ellipse();
};

// Angle of column c of n around a ring, in (-pi, pi]: column c and column
// n - c get exactly opposite angles, so mirror-image parts come out as exact
// mirror images. The seam column n repeats column 0.
double RingAngle(int c, int n) {
    if (c == n) c = 0;
    return 2 * kPi * (2 * c <= n ? c : c - n) / n;
}

// Catmull-Rom through the sections (non-uniform tangents), per field.
Section ProfileAt(const std::vector<Section>& s, double d) {
    if (d <= s.front().d) return s.front();
    if (d >= s.back().d) return s.back();
    size_t i = 0;
    while (s[i + 1].d < d) ++i;
    const Section& a = s[i];
    const Section& b = s[i + 1];
    const double h = b.d - a.d;
    const double t = (d - a.d) / h;
    auto tangent = [&](size_t k, auto field) {
        const size_t lo = k == 0 ? 0 : k - 1;
        const size_t hi = k + 1 >= s.size() ? s.size() - 1 : k + 1;
        return (field(s[hi]) - field(s[lo])) / (s[hi].d - s[lo].d);
    };
    auto hermite = [&](auto field) {
        const double t2 = t * t, t3 = t2 * t;
        return (2 * t3 - 3 * t2 + 1) * field(a) + (t3 - 2 * t2 + t) * h * tangent(i, field) +
               (-2 * t3 + 3 * t2) * field(b) + (t3 - t2) * h * tangent(i + 1, field);
    };
    Section out;
    out.d = d;
    out.ra = hermite([](const Section& x) { return x.ra; });
    out.rb = hermite([](const Section& x) { return x.rb; });
    out.offset = {hermite([](const Section& x) { return x.offset.x; }),
                  hermite([](const Section& x) { return x.offset.y; }),
                  hermite([](const Section& x) { return x.offset.z; })};
    return out;
}

Grid BuildTube(const TubeSpec& tube) {
    const Vec3 t = Normalize(tube.axis);
    const Vec3 a = Normalize(tube.seam - t * Dot(tube.seam, t));
    const Vec3 b = Cross(t, a);  // a x b = t: rings run so that normals point out

    struct Ring {
        double d, scale;  // distance along; radius factor (caps shrink it)
        Section section;
    };
    std::vector<Ring> rings;
    constexpr int kCapRings = 6;
    const double d0 = tube.sections.front().d, d1 = tube.sections.back().d;
    for (int k = 0; k < kCapRings; ++k) {
        const double phi = 0.5 * kPi * k / kCapRings;
        rings.push_back({d0 - tube.capStart * std::cos(phi), std::sin(phi), tube.sections.front()});
    }
    const int body = std::max(1, static_cast<int>(std::ceil((d1 - d0) / tube.spacing)));
    for (int k = 0; k <= body; ++k) {
        const double d = d0 + (d1 - d0) * k / body;
        rings.push_back({d, 1, ProfileAt(tube.sections, d)});
    }
    for (int k = kCapRings - 1; k >= 0; --k) {
        const double phi = 0.5 * kPi * k / kCapRings;
        rings.push_back({d1 + tube.capEnd * std::cos(phi), std::sin(phi), tube.sections.back()});
    }

    Grid g;
    g.rows = static_cast<int>(rings.size()) - 1;
    g.cols = tube.around;
    g.points.resize(static_cast<size_t>((g.rows + 1) * (g.cols + 1)));
    for (int r = 0; r <= g.rows; ++r) {
        const Ring& ring = rings[static_cast<size_t>(r)];
        const Vec3 centre = tube.start + t * ring.d + ring.section.offset;
        for (int c = 0; c <= g.cols; ++c) {
            const double angle = RingAngle(c, g.cols);
            const auto f = tube.shape(angle);
            g.At(r, c) = centre + a * (ring.section.ra * ring.scale * f[0]) +
                         b * (ring.section.rb * ring.scale * f[1]);
        }
        g.along.push_back(ring.d);
    }
    // Texture parameter: distance along the profile curve (axis and radius).
    std::vector<double> length{0};
    for (size_t r = 1; r < rings.size(); ++r) {
        const double dd = rings[r].d - rings[r - 1].d;
        const double rr = 0.5 * ((rings[r].section.ra + rings[r].section.rb) * rings[r].scale -
                                 (rings[r - 1].section.ra + rings[r - 1].section.rb) * rings[r - 1].scale);
        length.push_back(length.back() + std::sqrt(dd * dd + rr * rr));
    }
    for (double l : length) g.rowT.push_back(l / length.back());
    g.poleNormalFirst = -t;
    g.poleNormalLast = t;
    return g;
}

// ---------------------------------------------------------------- parts

using A = Anatomy;

const BoneInfo& B(int bone) { return Skeleton()[static_cast<size_t>(bone)]; }

void AddTorso(CharacterMesh& mesh) {
    TubeSpec tube;
    tube.start = {0, 0, 0};
    tube.axis = kUp;
    tube.seam = {0, 1, 0};  // seam at the back, front at s = 0.5; ra is the depth, rb the width
    tube.around = 32;
    tube.spacing = 0.02;
    tube.shape = Superellipse(2.3);
    tube.sections = {
        {0.855, 0.085, 0.12, {0, 0.005, 0}},  {0.92, 0.102, 0.168, {0, 0.01, 0}},
        {0.99, 0.104, 0.172, {0, 0.008, 0}},  {1.06, 0.094, 0.154, {0, 0.004, 0}},
        {1.14, 0.097, 0.152, {0, 0.0, 0}},    {1.24, 0.108, 0.165, {0, -0.004, 0}},
        {1.33, 0.112, 0.178, {0, -0.002, 0}}, {1.40, 0.106, 0.186, {0, 0.006, 0}},
        {1.45, 0.098, 0.184, {0, 0.012, 0}},  {1.478, 0.084, 0.160, {0, 0.015, 0}},
        {1.50, 0.066, 0.095, {0, 0.02, 0}},
    };
    tube.capStart = 0.035;
    tube.capEnd = 0.02;
    const WeightFn weights = [](double, Vec3 p, BoneWeights& w) {
        ApplyChain(w, kHips, {{kSpine, 0.99, 1.11}, {kChest, 1.17, 1.31}, {kNeck, 1.47, 1.51}}, p.z);
        // The sides of the upper chest follow the shoulders.
        const double side = p.x < 0 ? -1 : 1;
        const double shoulder = 0.75 * Smoothstep(0.09, 0.17, std::abs(p.x)) * Smoothstep(1.31, 1.42, p.z);
        w.Move(kChest, side < 0 ? kLeftClavicle : kRightClavicle, shoulder);
        // The seat and the groin go part of the way with the thighs.
        const double hip = 0.25 * Smoothstep(0.96, 0.84, p.z) * Smoothstep(0.0, 0.07, std::abs(p.x));
        w.Move(kHips, side < 0 ? kLeftThigh : kRightThigh, hip);
    };
    AddGrid(mesh, BuildTube(tube), Part::kTorso, weights);
}

void AddNeck(CharacterMesh& mesh) {
    TubeSpec tube;
    tube.start = {0, 0.018, 0};
    tube.axis = kUp;
    tube.seam = {0, 1, 0};
    tube.around = 20;
    tube.sections = {{1.46, 0.066, 0.066}, {1.53, 0.062, 0.060}, {1.62, 0.062, 0.060}};
    tube.capStart = 0.02;
    tube.capEnd = 0.02;
    const WeightFn weights = [](double, Vec3 p, BoneWeights& w) {
        ApplyChain(w, kChest, {{kNeck, 1.45, 1.53}, {kHead, 1.575, 1.635}}, p.z);
    };
    AddGrid(mesh, BuildTube(tube), Part::kNeck, weights);
}

double Bump(double dx, double dy, double dz, double radius) {
    return std::exp(-(dx * dx + dy * dy + dz * dz) / (radius * radius));
}

void AddHead(CharacterMesh& mesh) {
    Grid g;
    g.rows = 26;
    g.cols = 32;
    g.points.resize(static_cast<size_t>((g.rows + 1) * (g.cols + 1)));
    // Axis up, seam at the back (+y), second axis -x: the face (-y) is at s = 0.5.
    const Vec3 t = kUp, a{0, 1, 0}, b = Cross(t, a);
    for (int r = 0; r <= g.rows; ++r) {
        const double lat = -0.5 * kPi + kPi * r / g.rows;
        for (int c = 0; c <= g.cols; ++c) {
            const double lon = RingAngle(c, g.cols);
            const Vec3 dir = a * (std::cos(lat) * std::cos(lon)) + b * (std::cos(lat) * std::sin(lon)) +
                             t * std::sin(lat);
            double rx = kHeadRx, ry = kHeadRy, rz = kHeadRz;
            const double front = std::max(0.0, -dir.y);
            // A fuller, rounder skull above the ears: a superellipsoid there.
            const double crown = Smoothstep(-0.1, 0.35, dir.z);
            const double p25 = std::pow(std::abs(dir.x), 2.5) + std::pow(std::abs(dir.y), 2.5) + std::pow(std::abs(dir.z), 2.5);
            const double box = 1 + crown * (std::pow(p25, -1 / 2.5) - 1) * 0.8;
            rx *= box, ry *= box, rz *= 1 + (box - 1) * 0.4;
            // Narrower jaw towards the chin, a fuller back of the skull.
            if (dir.z < 0) rx *= 1 - 0.28 * dir.z * dir.z * (0.4 + 0.6 * front);
            if (dir.y > 0) ry *= 1 + 0.04 * dir.y * std::max(0.0, 1 - std::abs(dir.z + 0.1) * 1.5);
            if (dir.z < 0) rz *= 1 + 0.12 * std::max(0.0, dir.y) * std::min(1.0, -dir.z * 2);  // base of the skull
            Vec3 p = kHeadCentre + Vec3{dir.x * rx, dir.y * ry, dir.z * rz};
            // Nose, brow and chin as soft bumps along the surface normal; the
            // ears stand out at the sides, taller than wide.
            double bump = 0;
            bump += 0.020 * Bump(dir.x * 2.2, dir.y + 1, dir.z + 0.12, 0.16);   // nose
            bump += 0.006 * Bump(dir.x * 0.9, dir.y + 1, dir.z - 0.22, 0.22);   // brow
            bump += 0.007 * Bump(dir.x * 1.4, dir.y + 0.85, dir.z + 0.62, 0.2); // chin
            const double side = Smoothstep(0.72, 0.95, std::abs(dir.x));
            bump += 0.009 * side * std::exp(-(std::pow(dir.y - 0.08, 2) / 0.010 + std::pow(dir.z + 0.03, 2) / 0.028));
            p = p + Normalize(p - kHeadCentre) * bump;
            g.At(r, c) = p;
        }
        g.along.push_back(kHeadCentre.z + kHeadRz * std::sin(lat));
        g.rowT.push_back(static_cast<double>(r) / g.rows);
    }
    g.poleNormalFirst = -kUp;
    g.poleNormalLast = kUp;
    const WeightFn weights = [](double, Vec3 p, BoneWeights& w) {
        const double neck = 0.35 * Smoothstep(kHeadCentre.z - 0.07, kHeadCentre.z - 0.11, p.z);
        w.Add(kHead, 1 - neck);
        w.Add(kNeck, neck);
    };
    AddGrid(mesh, g, Part::kHead, weights);
}

void AddArm(CharacterMesh& mesh, Side side) {
    const bool left = side == Side::kLeft;
    const int clavicle = left ? kLeftClavicle : kRightClavicle;
    const int upper = left ? kLeftUpperArm : kRightUpperArm;
    const int fore = left ? kLeftForearm : kRightForearm;
    const int hand = left ? kLeftHand : kRightHand;
    const Vec3 shoulder = B(upper).bindOrigin;
    const Vec3 wrist = B(hand).bindOrigin;
    const Vec3 axis = Normalize(wrist - shoulder);
    const double elbowD = Length(B(fore).bindOrigin - shoulder);
    const double wristD = Length(wrist - shoulder);
    const Vec3 inner{-SideSign(side), 0, 0};

    TubeSpec arm;
    arm.start = shoulder;
    arm.axis = axis;
    arm.seam = inner;
    arm.around = 20;
    arm.spacing = 0.022;
    arm.sections = {
        {0.0, 0.052, 0.056},           {0.06, 0.049, 0.052},          {0.15, 0.045, 0.047},
        {0.22, 0.042, 0.044},          {elbowD, 0.038, 0.040},        {elbowD + 0.07, 0.041, 0.044},
        {elbowD + 0.17, 0.032, 0.035}, {wristD - 0.005, 0.027, 0.031},
    };
    arm.capStart = 0.022;
    arm.capEnd = 0.02;
    const WeightFn armWeights = [=](double d, Vec3, BoneWeights& w) {
        ApplyChain(w, clavicle, {{upper, -0.05, 0.04}, {fore, elbowD - 0.045, elbowD + 0.04},
                                 {hand, wristD - 0.03, wristD + 0.01}}, d);
    };
    AddGrid(mesh, BuildTube(arm), Part::kArm, armWeights, !left);

    // A mitten hand, palm towards the thigh, fingers curling a little.
    TubeSpec palm;
    palm.start = wrist;
    palm.axis = axis;
    palm.seam = inner;
    palm.around = 20;
    palm.spacing = 0.015;
    palm.shape = Superellipse(2.6);
    palm.sections = {
        {0.0, 0.020, 0.028},  {0.04, 0.022, 0.041},
        {0.09, 0.020, 0.044, inner * 0.003}, {0.14, 0.016, 0.039, inner * 0.010},
        {0.165, 0.014, 0.035, inner * 0.016},
    };
    palm.capStart = 0.015;
    palm.capEnd = 0.018;
    const WeightFn handWeights = [=](double d, Vec3, BoneWeights& w) {
        const double f = 0.5 * Smoothstep(0.02, -0.015, d);
        w.Add(hand, 1 - f);
        w.Add(fore, f);
    };
    AddGrid(mesh, BuildTube(palm), Part::kHand, handWeights, !left);

    TubeSpec thumb;
    const Vec3 forward = kForward;
    thumb.start = wrist + axis * 0.03 + forward * 0.026 + inner * 0.008;
    thumb.axis = Normalize(axis * 0.75 + forward * 0.45 + inner * 0.2);
    thumb.seam = inner;
    thumb.around = 12;
    thumb.spacing = 0.012;
    thumb.sections = {{0.0, 0.013, 0.014}, {0.05, 0.010, 0.011}};
    thumb.capStart = 0.012;
    thumb.capEnd = 0.011;
    const WeightFn thumbWeights = [=](double, Vec3, BoneWeights& w) { w.Add(hand, 1); };
    AddGrid(mesh, BuildTube(thumb), Part::kThumb, thumbWeights, !left);
}

void AddLeg(CharacterMesh& mesh, Side side) {
    const bool left = side == Side::kLeft;
    const int thigh = left ? kLeftThigh : kRightThigh;
    const int shin = left ? kLeftShin : kRightShin;
    const double x = SideSign(side) * A::kLegX;
    TubeSpec tube;
    tube.start = {x, 0, 1.0};
    tube.axis = -kUp;
    tube.seam = {-SideSign(side), 0, 0};  // inner side
    tube.around = 24;
    tube.spacing = 0.025;
    const auto z = [](double height) { return 1.0 - height; };
    tube.sections = {
        {z(1.0), 0.080, 0.088, {0, 0.0, 0}},     {z(0.92), 0.088, 0.094, {0, 0.004, 0}},
        {z(0.80), 0.080, 0.086, {0, 0.002, 0}},  {z(0.65), 0.069, 0.071, {0, -0.002, 0}},
        {z(0.53), 0.059, 0.062, {0, -0.004, 0}}, {z(0.42), 0.060, 0.064, {0, 0.006, 0}},
        {z(0.25), 0.055, 0.057, {0, 0.004, 0}},  {z(0.12), 0.055, 0.057, {0, 0.002, 0}},
        {z(0.075), 0.056, 0.058, {0, 0.0, 0}},
    };
    tube.capStart = 0.03;
    tube.capEnd = 0.03;
    const WeightFn weights = [=](double, Vec3 p, BoneWeights& w) {
        const double drop = 1.0 - p.z;  // increasing down the leg
        ApplyChain(w, kHips, {{thigh, 1.0 - 0.99, 1.0 - 0.87}, {shin, 1.0 - 0.565, 1.0 - 0.455}}, drop);
    };
    AddGrid(mesh, BuildTube(tube), Part::kLeg, weights, !left);
}

void AddShoe(CharacterMesh& mesh, Side side) {
    const bool left = side == Side::kLeft;
    const int shin = left ? kLeftShin : kRightShin;
    const int foot = left ? kLeftFoot : kRightFoot;
    const int toe = left ? kLeftToe : kRightToe;
    const double x = SideSign(side) * A::kLegX;
    TubeSpec tube;
    // d is the distance ahead of the ankle; the ring centre sits at half the
    // shoe's height so that the sole lies on z = 0.
    tube.start = {x, 0, 0};
    tube.axis = kForward;
    tube.seam = -kUp;  // seam along the sole
    tube.around = 24;
    tube.spacing = 0.015;
    tube.shape = [](double angle) {
        // Flat sole (first axis points down), rounded upper.
        const double c = std::cos(angle), s = std::sin(angle);
        if (c > 0) return std::array<double, 2>{std::min(1.0, 1.25 * std::pow(c, 0.3)), SignedPow(s, 0.55)};
        return std::array<double, 2>{SignedPow(c, 0.8), SignedPow(s, 0.7)};
    };
    const auto sec = [](double d, double halfWidth, double height) {
        return Section{d, height * 0.5, halfWidth, {0, 0, height * 0.5}};
    };
    const double heel = -(A::kHeelBehindAnkle + 0.005);
    tube.sections = {sec(heel, 0.035, 0.075), sec(-0.04, 0.041, 0.098), sec(0.0, 0.043, 0.106),
                     sec(0.05, 0.046, 0.086), sec(0.10, 0.050, 0.064), sec(0.14, 0.051, 0.052),
                     sec(0.183, 0.046, 0.044)};
    tube.capStart = 0.018;
    tube.capEnd = 0.022;
    const double toeJoint = A::kToeJointAhead;
    const WeightFn weights = [=](double d, Vec3 p, BoneWeights& w) {
        const double f = Smoothstep(toeJoint - 0.03, toeJoint + 0.025, d);
        w.Add(foot, 1 - f);
        w.Add(toe, f);
        // The collar around the ankle goes part of the way with the shin.
        const double collar = 0.35 * Smoothstep(0.08, 0.105, p.z) * Smoothstep(0.04, 0.0, d);
        w.Move(foot, shin, collar);
    };
    AddGrid(mesh, BuildTube(tube), Part::kShoe, weights, !left);
}

}  // namespace

UvRect AtlasRegion(Part part) {
    // 512 x 512 atlas; each region keeps a 4-pixel gutter to its neighbours.
    constexpr double px = 1.0 / 512;
    auto rect = [](double x, double y, double w, double h) {
        return UvRect{(x + 4) * px, (y + 4) * px, (x + w - 4) * px, (y + h - 4) * px};
    };
    switch (part) {
        case Part::kHead: return rect(0, 0, 256, 192);
        case Part::kTorso: return rect(256, 0, 256, 256);
        case Part::kArm: return rect(0, 192, 128, 256);
        case Part::kLeg: return rect(128, 192, 128, 256);
        case Part::kNeck: return rect(256, 256, 128, 64);
        case Part::kHand: return rect(256, 320, 128, 128);
        case Part::kThumb: return rect(384, 256, 128, 64);
        case Part::kShoe: return rect(384, 320, 128, 128);
    }
    return rect(0, 448, 64, 64);
}

CharacterMesh BuildCharacterMesh() {
    CharacterMesh mesh;
    AddTorso(mesh);
    AddNeck(mesh);
    AddHead(mesh);
    for (Side side : {Side::kLeft, Side::kRight}) {
        AddArm(mesh, side);
        AddLeg(mesh, side);
        AddShoe(mesh, side);
    }
    return mesh;
}

double BoundingRadius(const std::vector<Vec3>& positions) {
    if (positions.empty()) return 0;
    Vec3 lo = positions.front(), hi = positions.front();
    for (const Vec3& p : positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const Vec3 centre = (lo + hi) * 0.5;
    double radius = 0;
    for (const Vec3& p : positions) radius = std::max(radius, Length(p - centre));
    return radius;
}

}  // namespace astar::media
