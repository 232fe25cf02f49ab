/*
 * Turns the bind-pose mesh into a painted texture and encodes pictures as PNG. BakeSkinTexture
 * walks the triangles in texture space, finds the body point under each texel centre and asks
 * Paint for its colour, which hands over to one painter per kind of body part. The painters depend
 * on nothing but that point and fixed constants in metres, so the same mesh gives the same
 * picture. Afterwards the painted areas are widened by a few texels to protect their edges.
 */
#include "character_texture.h"

#include <stb/stb_image_write.h>

#include <algorithm>

#include "character_rig.h"

namespace astar::media {

namespace {

struct Rgb {
    double r, g, b;
};
// Channels are on a 0 to 255 scale but may leave that range while colours are being combined;
// ToByte clamps them at the end.
Rgb operator*(Rgb c, double s) { return {c.r * s, c.g * s, c.b * s}; }
// The factor t is not clamped, so callers that add several line strengths must keep the sum within
// 0..1.
Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

constexpr Rgb kSkin{222, 170, 136};
constexpr Rgb kLips{178, 96, 90};
constexpr Rgb kHair{62, 42, 28};
constexpr Rgb kEyeWhite{236, 234, 228};
constexpr Rgb kIris{78, 54, 34};
constexpr Rgb kPupil{18, 14, 12};
constexpr Rgb kShirt{176, 62, 44};
constexpr Rgb kStripe{236, 224, 196};
constexpr Rgb kDenim{52, 72, 120};
constexpr Rgb kBelt{72, 46, 28};
constexpr Rgb kBuckle{176, 172, 158};
constexpr Rgb kLeather{70, 46, 34};
constexpr Rgb kSole{222, 216, 202};
constexpr Rgb kLace{196, 186, 168};

// Value noise on an integer lattice with a fixed hash: the same on every run.
uint32_t Hash(int x, int y, int z) {
    // Negative lattice coordinates are fine: the casts and multiplications wrap in unsigned
    // arithmetic, which is well defined.
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
                 static_cast<uint32_t>(z) * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

// Keeps the low 24 bits and divides by their largest value, so both 0 and 1 can occur.
double Lattice(int x, int y, int z) { return (Hash(x, y, z) & 0xffffff) / double(0xffffff); }

double ValueNoise(Vec3 p) {
    // Floor, not truncation, keeps cells the same size across zero: -0.3 lies in cell -1 at
    // fraction 0.7. A plain cast would put it in cell 0 with a negative fraction. The eight corner
    // weights below sum to 1, so the result stays within 0..1.
    const double fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
    const double tx = Smoothstep(0, 1, p.x - fx), ty = Smoothstep(0, 1, p.y - fy), tz = Smoothstep(0, 1, p.z - fz);
    double v = 0;
    for (int dz = 0; dz <= 1; ++dz)
        for (int dy = 0; dy <= 1; ++dy)
            for (int dx = 0; dx <= 1; ++dx)
                v += Lattice(ix + dx, iy + dy, iz + dz) * (dx ? tx : 1 - tx) * (dy ? ty : 1 - ty) *
                     (dz ? tz : 1 - tz);
    return v;
}

// Two octaves, centred on 0, roughly -0.5..0.5.
double Fabric(Vec3 p, double scale) {
    // Scale is in cells per metre: 90 gives patches of about 11 mm, with a second layer 2.7 times
    // finer. The weights 0.65 and 0.35 sum to 1, which is why subtracting 0.5 centres the result.
    // The shift makes the two layers read different lattice values near the origin.
    return ValueNoise(p * scale) * 0.65 + ValueNoise(p * (scale * 2.7) + Vec3{17, 5, 3}) * 0.35 - 0.5;
}

// A soft line: 1 on the line, 0 farther than width.
double Line(double distance, double width) { return 1 - Smoothstep(width * 0.5, width, std::abs(distance)); }

// Everything is painted on the left half (x < 0 mirrored); both halves of the
// body share their texture regions.
Vec3 Mirrored(Vec3 p) { return {-std::abs(p.x), p.y, p.z}; }

Rgb PaintHead(Vec3 p) {
    const Vec3 q = p - kHeadCentre;
    // Dividing by the radii turns the head into a unit sphere, so hair and ears can be placed by
    // direction, while the face features below use metres from the head's centre. The face looks
    // towards -y, hence the tests for negative dir.y.
    const Vec3 dir = Normalize(Vec3{q.x / kHeadRx, q.y / kHeadRy, q.z / kHeadRz});
    // Folding left onto right lets one formula paint both eyes, brows, cheeks and nostrils.
    const double ax = std::abs(p.x);
    Rgb c = kSkin * (1 + 0.05 * Fabric(p, 90));
    // Cheeks a little warmer.
    c = Mix(c, Rgb{214, 138, 118}, 0.25 * std::exp(-(std::pow(ax - 0.045, 2) + std::pow(p.z - (kHeadCentre.z - 0.026), 2)) / 0.0003) *
                                       (dir.y < 0 ? 1 : 0));
    if (dir.y < -0.3) {
        // Eyes: white, iris and pupil, a dark upper lid line.
        const double ex = ax - 0.030, ez = p.z - (kHeadCentre.z + 0.015);
        // Below 1 inside an ellipse 27 mm wide and 13.6 mm high. White, iris and pupil are then
        // laid over each other, so their order matters.
        const double eye = std::pow(ex / 0.0135, 2) + std::pow(ez / 0.0068, 2);
        if (eye < 1) {
            c = kEyeWhite;
            const double iris = std::sqrt(ex * ex + ez * ez);
            if (iris < 0.0058) c = kIris;
            if (iris < 0.0026) c = kPupil;
        }
        // Height above the ellipse's upper edge. The lid line runs slightly past the eye's corner,
        // to 0.0145 against 0.0135, where the root's argument would be negative; the max holds it
        // at 0 there.
        const double lid = ez - 0.0068 * std::sqrt(std::max(0.0, 1 - std::pow(ex / 0.0135, 2)));
        if (std::abs(ex) < 0.0145) c = Mix(c, kHair * 0.7, Line(lid, 0.0026));
        // Brows.
        const double bx = ax - 0.032;
        // The brow is an arch, 4 mm higher in its middle than 20 mm to either side.
        const double brow = p.z - (kHeadCentre.z + 0.039 + 0.004 * (1 - std::pow(bx / 0.02, 2)));
        if (std::abs(bx) < 0.021) c = Mix(c, kHair, Line(brow, 0.0052));
        // Nostrils and the shading under the nose.
        c = Mix(c, Rgb{120, 70, 60}, 0.7 * std::exp(-(std::pow(ax - 0.0085, 2) + std::pow(p.z - (kHeadCentre.z - 0.0265), 2)) / 0.000007));
        // Mouth: lips with a darker parting line, a faint smile.
        const double mx = p.x / 0.022;
        if (std::abs(mx) < 1) {
            // The parting line rises with the square of mx, 3.5 mm higher at the corners than in
            // the middle, which makes the smile. The fade below dissolves the lips over the outer
            // 30 percent, so the cut at |mx| = 1 leaves no hard edge.
            const double line = p.z - (kHeadCentre.z - 0.047 + 0.0035 * mx * mx);
            const double fade = 1 - Smoothstep(0.7, 1.0, std::abs(mx));
            c = Mix(c, kLips, fade * Line(line + 0.0005, 0.0075));
            c = Mix(c, Rgb{110, 50, 48}, fade * Line(line, 0.0018));
        }
    }
    // Ears: a darker fold inside.
    if (std::abs(dir.x) > 0.85) {
        const double e = std::sqrt(std::pow(dir.y - 0.05, 2) + std::pow((dir.z + 0.02) * 0.8, 2));
        c = c * (1 - 0.12 * Line(e - 0.1, 0.05));
    }
    // Hair: from a forehead line at the front down to the nape at the back.
    const double horizontal = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    // Cosine of the angle away from the face: 1 straight ahead, 0 at the side, -1 at the back. At
    // the crown the horizontal part vanishes, so the guard avoids dividing by zero.
    const double front = horizontal > 1e-6 ? -dir.y / horizontal : 0;
    // Lowest dir.z that carries hair: 0.44 at the forehead, 0.14 at the sides, -0.71 at the nape.
    // The two formulas meet at 0.14, so the hairline has no step. The split also keeps a negative
    // base out of the power 1.5, which would give NaN.
    double threshold = front > 0 ? 0.14 + 0.30 * std::pow(front, 1.5) : 0.14 + 0.85 * front;
    // Keep the ears free.
    if (std::abs(dir.x) > 0.8 && front > -0.45) threshold = std::max(threshold, 0.22);
    // Noise moves the hairline up or down by at most 0.025, so that it looks ragged instead of
    // drawn with a ruler.
    threshold += 0.05 * Fabric(p, 160);
    const double hair = Smoothstep(threshold - 0.02, threshold + 0.02, dir.z);
    if (hair > 0) {
        // Strands: noise stretched along the direction of the hair.
        const double strands = Fabric({p.x * 4, p.y * 4, p.z * 0.6}, 120);
        const Rgb h = kHair * (1 + 0.35 * strands + 0.15 * std::max(0.0, dir.z));
        c = Mix(c, h, hair);
    }
    return c;
}

Rgb PaintNeck(Vec3 p) {
    Rgb c = kSkin * (1 + 0.05 * Fabric(p, 90));
    // Shadow under the jaw.
    const double jaw = Smoothstep(kHeadCentre.z - 0.11, kHeadCentre.z - 0.07, p.z) * (p.y < 0.01 ? 1 : 0.3);
    return c * (1 - 0.22 * jaw);
}

Rgb Denim(Vec3 p) {
    const double weave = Fabric({p.x, p.y, p.z * 3}, 220);
    return kDenim * (1 + 0.18 * Fabric(p, 35) + 0.12 * weave);
}

Rgb PaintTorso(Vec3 p) {
    const Vec3 m = Mirrored(p);
    // The torso is split by height: jeans below 0.995, belt up to 1.035, shirt above. The lower
    // bands return early, so the shirt code can rely on being above the belt.
    if (p.z < 0.995) {
        Rgb c = Denim(p);
        // Fly seam at the front, back pockets.
        if (p.y < 0 && p.z > 0.87) c = Mix(c, c * 0.7, Line(p.x, 0.004));
        if (p.y > 0.03) {
            const double px = -m.x, pz = p.z;
            if (px > 0.035 && px < 0.125 && pz > 0.875 && pz < 0.975) {
                // Distance to the nearest side of the 9 by 10 cm pocket. The stitching follows it
                // 4 mm inside the outline: at px = 0.039, halfway up, edge is 0.004 and the line
                // is at full strength.
                const double edge = std::min({px - 0.035, 0.125 - px, pz - 0.875, 0.975 - pz});
                c = Mix(c, Rgb{200, 170, 110}, 0.55 * Line(edge - 0.004, 0.0025));
            }
        }
        // The edges are given from high to low, so the shading grows as the point moves down from
        // 0.9 to 0.86.
        return c * (1 - 0.25 * Smoothstep(0.9, 0.86, p.z));  // darker into the crotch
    }
    if (p.z < 1.035) {
        Rgb c = kBelt * (1 + 0.15 * Fabric(p, 80));
        // The two strengths can be added because the lines are 34 mm apart and 3 mm wide to a
        // side: they cannot overlap and push the factor past 1.
        c = Mix(c, c * 0.65, Line(p.z - 0.998, 0.003) + Line(p.z - 1.032, 0.003));
        if (p.y < 0 && std::abs(p.x) < 0.022) {
            c = kBuckle * (1 + 0.1 * Fabric(p, 120));
            if (std::abs(p.x) < 0.014 && std::abs(p.z - 1.015) < 0.009) c = kBuckle * 0.55;
        }
        return c;
    }
    // Shirt.
    Rgb c = kShirt * (1 + 0.10 * Fabric(p, 60) + 0.05 * Fabric({p.x, p.y, p.z * 0.2}, 200));
    // Folds where it is tucked into the belt.
    c = c * (1 - 0.18 * Smoothstep(1.075, 1.037, p.z) * (0.5 + Fabric({p.x * 3, p.y * 3, p.z * 0.3}, 60)));
    // Chest stripes.
    c = Mix(c, kStripe * (1 + 0.05 * Fabric(p, 90)), Line(p.z - 1.28, 0.032));
    // A thin stripe above the broad one. The broad one ends at 1.312 and this one begins at 1.314,
    // leaving 2 mm of shirt between them.
    c = Mix(c, kStripe, Line(p.z - 1.322, 0.008));
    // Shade under the arms and at the sides.
    c = c * (1 - 0.16 * Smoothstep(0.13, 0.165, std::abs(p.x)) * Smoothstep(1.2, 1.32, p.z) *
                     Smoothstep(1.42, 1.36, p.z));
    // Round neck: a ribbed collar, skin inside it.
    const double r = std::sqrt(p.x * p.x + std::pow((p.y - 0.018) * 1.15, 2));
    if (p.z > 1.44) {
        // Sixty ribs around the neck. The angle jumps from pi to -pi on one side, but with a whole
        // number of ribs the sine is 0 on both sides of the jump, so no seam shows. The skin test
        // has to follow, since its smaller radius lies inside this one.
        if (r < 0.078) c = Mix(kShirt * 0.72, kShirt * 0.62, 0.5 + 0.5 * std::sin(std::atan2(p.y, p.x) * 60));
        if (r < 0.064) c = kSkin;
    }
    return c;
}

Rgb PaintArm(Vec3 p) {
    const BoneInfo& shoulder = Skeleton()[kLeftUpperArm];
    const BoneInfo& wrist = Skeleton()[kLeftHand];
    const Vec3 m = Mirrored(p);
    // The left arm's joints serve both arms because the point has been mirrored to the left.
    // Projecting onto this axis measures along the tilted arm, so the sleeve ends square to the
    // arm and not level with the floor. Points above the shoulder give a negative d and count as
    // sleeve.
    const Vec3 axis = Normalize(wrist.bindOrigin - shoulder.bindOrigin);
    const double d = Dot(m - shoulder.bindOrigin, axis);
    if (d < 0.16) {
        Rgb c = kShirt * (1 + 0.10 * Fabric(p, 60));
        c = Mix(c, kShirt * 0.75, Line(d - 0.15, 0.014));  // hem
        return c;
    }
    Rgb c = kSkin * (1 + 0.05 * Fabric(p, 90));
    // A little shade at the sleeve's edge and at the elbow's inside.
    c = c * (1 - 0.2 * Smoothstep(0.19, 0.16, d));
    return c;
}

Rgb PaintLeg(Vec3 p) {
    const Vec3 m = Mirrored(p);
    Rgb c = Denim(p);
    // Faded fronts of the thighs and knees.
    if (p.y < 0) c = Mix(c, Rgb{96, 118, 160}, 0.35 * Smoothstep(0.0, -0.06, p.y) *
                                                    (Smoothstep(0.45, 0.6, p.z) * Smoothstep(0.9, 0.75, p.z)));
    // Outer seam (yellow stitching) and a turned-up hem.
    const double outer = -m.x - Anatomy::kLegX;  // how far out of the leg's centre line
    if (outer > 0.04 && std::abs(p.y) < 0.01) c = Mix(c, Rgb{190, 160, 90}, Line(p.y, 0.004));
    // The hem is darkened to 0.8, and its upper edge is lifted by up to 1.25, which brings it back
    // to the full denim brightness (0.8 * 1.25 = 1).
    if (p.z < 0.115) c = Mix(c, c * 0.8, 1.0) * (1 + 0.25 * Line(p.z - 0.113, 0.006));
    return c;
}

Rgb PaintHand(Vec3 p) {
    const BoneInfo& wrist = Skeleton()[kLeftHand];
    const Vec3 m = Mirrored(p);
    Rgb c = kSkin * (1 + 0.05 * Fabric(p, 90));
    const double d = wrist.bindOrigin.z - m.z;  // down the hand
    if (d > 0.095) {
        // Finger gaps across the width of the hand.
        const double w = m.y - wrist.bindOrigin.y;
        double gap = 0;
        // Three gaps separate four fingers. They fade in between 95 and 110 mm below the wrist, so
        // the palm runs into the fingers without a hard start.
        for (double line : {-0.021, 0.0, 0.021}) gap = std::max(gap, Line(w - line, 0.003));
        c = c * (1 - 0.3 * gap * Smoothstep(0.095, 0.11, d));
    }
    return c;
}

Rgb PaintShoe(Vec3 p) {
    const Vec3 m = Mirrored(p);
    const double ahead = -p.y;  // distance ahead of the ankle
    Rgb c = kLeather * (1 + 0.16 * Fabric(p, 70));
    // The sole returns before welt, laces and toe cap can be drawn over it; its lowest 4 mm are
    // darker.
    if (p.z < 0.017) return kSole * (1 + 0.04 * Fabric(p, 150)) * (p.z < 0.004 ? 0.8 : 1);
    c = Mix(c, kSole * 0.9, Line(p.z - 0.019, 0.004));  // welt
    // Laces over the instep.
    const double cx = m.x + Anatomy::kLegX;
    if (ahead > 0.01 && ahead < 0.105 && std::abs(cx) < 0.02 && p.z > 0.05) {
        // The pattern repeats every 2 cm of length. Within one repeat, phase - 1 runs from -1 to 1
        // and moves two lines across the shoe in opposite directions, so they form an X: at 5 cm
        // ahead phase is 1 and both meet at the centre line.
        const double phase = std::fmod(ahead * 100, 2.0);
        const double cross = std::min(std::abs(cx - (phase - 1) * 0.018), std::abs(cx + (phase - 1) * 0.018));
        c = Mix(c, kLace, Line(cross, 0.0035));
    }
    // Toe cap seam.
    if (ahead > 0.1) c = Mix(c, c * 0.6, Line(ahead - 0.15, 0.003));
    return c;
}

Rgb Paint(Part part, Vec3 p) {
    switch (part) {
        case Part::kHead: return PaintHead(p);
        case Part::kNeck: return PaintNeck(p);
        case Part::kTorso: return PaintTorso(p);
        case Part::kArm: return PaintArm(p);
        case Part::kHand:
        case Part::kThumb: return PaintHand(p);
        case Part::kLeg: return PaintLeg(p);
        case Part::kShoe: return PaintShoe(p);
    }
    return kSkin;
}

// Clamping comes after rounding, so a brightened 260.3 becomes 255 and does not wrap round to a
// dark value.
uint8_t ToByte(double v) { return static_cast<uint8_t>(Clamp(std::lround(v), 0, 255)); }

}  // namespace

Image BakeSkinTexture(const CharacterMesh& mesh) {
    const int size = kSkinTextureSize;
    Image image{size, size, std::vector<uint8_t>(static_cast<size_t>(size * size * 3))};
    std::vector<uint8_t> covered(static_cast<size_t>(size * size), 0);
    // Skin colour is the ground: texels that no triangle and no later growth reaches keep it.
    for (int i = 0; i < size * size; ++i) {
        image.rgb[static_cast<size_t>(i * 3 + 0)] = ToByte(kSkin.r);
        image.rgb[static_cast<size_t>(i * 3 + 1)] = ToByte(kSkin.g);
        image.rgb[static_cast<size_t>(i * 3 + 2)] = ToByte(kSkin.b);
    }
    for (const auto& tri : mesh.triangles) {
        double u[3], v[3];
        for (int k = 0; k < 3; ++k) {
            u[k] = mesh.uvs[tri[static_cast<size_t>(k)]][0] * size;
            v[k] = mesh.uvs[tri[static_cast<size_t>(k)]][1] * size;
        }
        // Twice the signed area in texels. The weights below are divided by it, sign included, so
        // triangles of either winding in the texture are filled alike.
        const double area = (u[1] - u[0]) * (v[2] - v[0]) - (u[2] - u[0]) * (v[1] - v[0]);
        // A triangle without area in the texture covers nothing and would cause a division by
        // zero.
        if (std::abs(area) < 1e-12) continue;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({u[0], u[1], u[2]}))));
        const int x1 = std::min(size - 1, static_cast<int>(std::ceil(std::max({u[0], u[1], u[2]}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({v[0], v[1], v[2]}))));
        const int y1 = std::min(size - 1, static_cast<int>(std::ceil(std::max({v[0], v[1], v[2]}))));
        // The first corner decides the painter for the whole triangle, so its corners should
        // belong to the same part.
        const Part part = mesh.parts[tri[0]];
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // Sampling is at texel centres. With corners (0,0), (4,0), (0,4), the centre (0.5,
                // 0.5) gets w1 = w2 = 2 / 16 = 0.125 and w0 = 0.75.
                const double px = x + 0.5, py = y + 0.5;
                const double w1 = ((px - u[0]) * (v[2] - v[0]) - (u[2] - u[0]) * (py - v[0])) / area;
                const double w2 = ((u[1] - u[0]) * (py - v[0]) - (px - u[0]) * (v[1] - v[0])) / area;
                const double w0 = 1 - w1 - w2;
                // The small tolerance lets a centre lying on a shared edge count for both
                // triangles, so rounding cannot leave an unpainted crack between them; the later
                // triangle's colour stays.
                constexpr double kEdge = -1e-9;
                if (w0 < kEdge || w1 < kEdge || w2 < kEdge) continue;
                const Vec3 p = mesh.positions[tri[0]] * w0 + mesh.positions[tri[1]] * w1 + mesh.positions[tri[2]] * w2;
                const Rgb c = Paint(part, p);
                const size_t i = static_cast<size_t>(y * size + x);
                image.rgb[i * 3 + 0] = ToByte(c.r);
                image.rgb[i * 3 + 1] = ToByte(c.g);
                image.rgb[i * 3 + 2] = ToByte(c.b);
                covered[i] = 1;
            }
        }
    }
    // Grow every painted region into its gutter so that filtering at the edges
    // of a region never picks up a neighbour's colour.
    for (int pass = 0; pass < 4; ++pass) {
        // Each pass reads the previous state and writes to copies. Growing in place would let a
        // colour run along the scan direction across many texels in one pass, whereas this way
        // four passes give four texels in all directions.
        std::vector<uint8_t> next = covered;
        std::vector<uint8_t> rgb = image.rgb;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const size_t i = static_cast<size_t>(y * size + x);
                if (covered[i]) continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int xx = x + dx, yy = y + dy;
                        if (xx < 0 || yy < 0 || xx >= size || yy >= size) continue;
                        const size_t j = static_cast<size_t>(yy * size + xx);
                        if (!covered[j]) continue;
                        for (int k = 0; k < 3; ++k) sum[k] += image.rgb[j * 3 + static_cast<size_t>(k)];
                        ++n;
                    }
                }
                if (n == 0) continue;
                // Adding half of n rounds the average to nearest: a sum of 500 over 3 neighbours
                // gives 501 / 3 = 167, not 166.
                for (int k = 0; k < 3; ++k) rgb[i * 3 + static_cast<size_t>(k)] = static_cast<uint8_t>((sum[k] + n / 2) / n);
                next[i] = 1;
            }
        }
        covered = std::move(next);
        image.rgb = std::move(rgb);
    }
    return image;
}

std::string EncodePng(const Image& image) {
    std::string bytes;
    // The library takes a plain function pointer, so the lambda captures nothing and receives the
    // string through context. It appends, so the output may arrive in several pieces.
    auto sink = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(sink, &bytes, image.width, image.height, 3, image.rgb.data(), image.width * 3))
        return {};
    return bytes;
}

}  // namespace astar::media
