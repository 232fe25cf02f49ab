/*
 * Draws posed copies of the skinned character in software and packs the pictures into PNG sheets.
 * Each picture starts as a background; then the mesh of every frame is skinned on the CPU,
 * projected without perspective and rasterised into one colour and one depth buffer that all
 * frames share. Drawing happens at twice the requested size, and averaging at the end smooths the
 * edges. The sheet builder at the bottom picks poses from the model's clips, renders each view and
 * joins the results into rows and columns before encoding.
 */
#include "character_preview.h"

#include <algorithm>
#include <limits>

namespace astar::media {

namespace {

struct Camera {
    Vec3 right, up, forward;  // forward points into the picture
};

// Left-handed as the file: the picture's right is up x forward.
Camera MakeCamera(Vec3 forward, Vec3 upHint) {
    // The part of the hint that lies along the view is removed, so up is perpendicular to forward
    // even when the camera looks downwards. The hint must not be parallel to forward, or nothing
    // would be left to normalise.
    const Vec3 f = Normalize(forward);
    const Vec3 u = Normalize(upHint - f * Dot(upHint, f));
    return {Cross(u, f), u, f};
}

// Forward is the direction of looking, so the front view looks along +y at surfaces that face -y.
// Only the three-quarter view tilts downwards, which makes RenderPreview draw a floor instead of a
// floor line.
Camera CameraFor(PreviewView view) {
    switch (view) {
        case PreviewView::kFront: return MakeCamera({0, 1, 0}, kUp);
        case PreviewView::kSide: return MakeCamera({-1, 0, 0}, kUp);
        case PreviewView::kBack: return MakeCamera({0, -1, 0}, kUp);
        case PreviewView::kThreeQuarter: return MakeCamera({-0.62, 0.72, -0.32}, kUp);
    }
    return MakeCamera({0, 1, 0}, kUp);
}

struct SkinnedVertex {
    Vec3 position, normal;
};

// Linear blend skinning: each vertex is moved by every bone that influences it, and the results
// are averaged by weight. The weights of a vertex must sum to 1, otherwise it would be pulled
// towards or away from the origin.
std::vector<SkinnedVertex> Skin(const CharacterMesh& mesh, const Pose& pose, Vec3 offset) {
    const std::vector<Rigid> world = WorldTransforms(pose);
    std::vector<Rigid> palette(world.size());
    // Undoing the bone's bind position first takes a bind-pose vertex into the bone's own space;
    // the posed world transform then carries it to its new place. Skeleton and pose must use the
    // same bone order.
    for (size_t b = 0; b < world.size(); ++b)
        palette[b] = Compose(world[b], Inverse(Rigid{Quat{}, Skeleton()[b].bindOrigin}));
    std::vector<SkinnedVertex> out(mesh.positions.size());
    for (size_t v = 0; v < mesh.positions.size(); ++v) {
        Vec3 p, n;
        for (const SkinInfluence& i : mesh.skin[v]) {
            if (i.bone < 0) continue;
            const Rigid& m = palette[static_cast<size_t>(i.bone)];
            p = p + Apply(m, mesh.positions[v]) * i.weight;
            n = n + Rotate(m.rotation, mesh.normals[v]) * i.weight;
        }
        // A blend of differently rotated unit normals is shorter than 1, so it is normalised
        // again. The offset moves positions only, as shifting a figure does not change its
        // normals.
        out[v] = {p + offset, Normalize(n)};
    }
    return out;
}

// Bilinear lookup with v running down from the top row. Taking off 0.5 puts pixel centres on whole
// numbers. The upper clamp keeps the right and lower neighbours inside the image: at width 512, u
// = 1 gives 511.5, clamped to 510.999, so columns 510 and 511 are read. The image must be at least
// two pixels wide and high.
Vec3 Sample(const Image& image, double u, double v) {
    const double x = Clamp(u * image.width - 0.5, 0, image.width - 1.001);
    const double y = Clamp(v * image.height - 0.5, 0, image.height - 1.001);
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const double fx = x - x0, fy = y - y0;
    auto at = [&](int xx, int yy) {
        const size_t i = static_cast<size_t>((yy * image.width + xx) * 3);
        return Vec3{double(image.rgb[i]), double(image.rgb[i + 1]), double(image.rgb[i + 2])};
    };
    return Lerp(Lerp(at(x0, y0), at(x0 + 1, y0), fx), Lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx), fy);
}

// Pixels outside the image are dropped, so callers can draw lines and ticks without clipping them.
// Channels are clamped before the cast because lighting can raise them above 255.
void Put(Image& image, int x, int y, Vec3 c) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    const size_t i = static_cast<size_t>((y * image.width + x) * 3);
    image.rgb[i] = static_cast<uint8_t>(Clamp(c.x, 0, 255));
    image.rgb[i + 1] = static_cast<uint8_t>(Clamp(c.y, 0, 255));
    image.rgb[i + 2] = static_cast<uint8_t>(Clamp(c.z, 0, 255));
}

// Averages blocks of factor by factor pixels per channel. Adding half the divisor rounds to
// nearest: 10, 10, 11 and 11 sum to 42, and (42 + 2) / 4 gives 11.
Image Downsample(const Image& big, int factor) {
    Image out{big.width / factor, big.height / factor, {}};
    out.rgb.resize(static_cast<size_t>(out.width * out.height * 3));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int k = 0; k < 3; ++k) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum += big.rgb[static_cast<size_t>(((y * factor + dy) * big.width + x * factor + dx) * 3 + k)];
                out.rgb[static_cast<size_t>((y * out.width + x) * 3 + k)] =
                    static_cast<uint8_t>((sum + factor * factor / 2) / (factor * factor));
            }
    return out;
}

}  // namespace

Image RenderPreview(const CharacterModel& model, const std::vector<PreviewFrame>& frames, const PreviewPicture& picture) {
    constexpr int kSuper = 2;
    const int w = picture.width * kSuper, h = picture.height * kSuper;
    const double scale = picture.pixelsPerMetre * kSuper;
    const Camera cam = CameraFor(picture.view);
    Image image{w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 3))};
    // Starts at infinity so the first triangle to cover a pixel wins. The background never writes
    // depth, so figures are painted over the floor whatever their distance.
    std::vector<double> depth(static_cast<size_t>(w * h), std::numeric_limits<double>::infinity());

    // Parallel projection: the picture's centre lands in the middle of the image, and sy is
    // flipped because rows count downwards. sz grows away from the viewer and is used only for
    // comparing depths.
    auto toScreen = [&](Vec3 p, double& sx, double& sy, double& sz) {
        const Vec3 q = p - picture.centre;
        sx = w * 0.5 + Dot(q, cam.right) * scale;
        sy = h * 0.5 - Dot(q, cam.up) * scale;
        sz = Dot(q, cam.forward);
    };
    // Background: a pale sky; the floor where the view looks down on it, or a
    // floor line where it looks across.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The inverse of toScreen for a pixel centre, giving the point on the plane through
            // the picture's centre that this pixel shows.
            const double px = (x + 0.5 - w * 0.5) / scale, py = (h * 0.5 - (y + 0.5)) / scale;
            const Vec3 onPlane = picture.centre + cam.right * px + cam.up * py;
            Vec3 colour{206 - 40.0 * y / h, 222 - 30.0 * y / h, 236};
            if (cam.forward.z < -1e-3) {
                // With parallel rays every pixel of a downward view meets the floor plane, if need
                // be at a negative s, so there is no horizon and the floor replaces the sky
                // everywhere.
                const double s = -onPlane.z / cam.forward.z;  // along the view ray to z = 0
                const Vec3 g = onPlane + cam.forward * s;
                // Squares of 20 cm, five to a metre. Rounding with floor keeps the pattern regular
                // across zero: -0.1 m falls in square -1, where a plain cast would give 0 and
                // double the width of the squares at the axes.
                const bool dark = (static_cast<int>(std::floor(g.x * 5)) + static_cast<int>(std::floor(g.y * 5))) & 1;
                colour = dark ? Vec3{150, 150, 140} : Vec3{178, 176, 164};
            } else if (onPlane.z < 0) {
                colour = {168, 164, 150};
            }
            Put(image, x, y, colour);
        }
    }
    // The same threshold as in the background loop, so a picture gets either the floor or the
    // line. In a level view the whole floor plane projects to one row, so projecting the origin is
    // enough to find it.
    if (cam.forward.z >= -1e-3) {
        double sx, sy, sz;
        toScreen({0, 0, 0}, sx, sy, sz);
        for (int x = 0; x < w; ++x)
            for (int t = -1; t <= 0; ++t) Put(image, x, static_cast<int>(sy) + t, {60, 60, 60});
        if (picture.groundMarks) {
            // Ticks every 10 cm along the floor under the picture's centre.
            for (int k = -40; k <= 40; ++k) {
                const Vec3 mark = Vec3{picture.centre.x, picture.centre.y, 0} + cam.right * (k * 0.1);
                double mx, my, mz;
                toScreen(mark, mx, my, mz);
                for (int t = 0; t < (k % 5 == 0 ? 14 : 7); ++t)
                    for (int d = 0; d < 2; ++d) Put(image, static_cast<int>(mx) + d, static_cast<int>(my) + t, {60, 60, 60});
            }
        }
    }

    // Points towards the light and is fixed in the world, so shading does not turn with the
    // camera.
    const Vec3 light = Normalize(Vec3{-0.35, -0.7, 0.62});
    // All frames share the depth buffer, so overlapping figures hide one another correctly
    // regardless of their order in the list.
    for (const PreviewFrame& frame : frames) {
        const auto verts = Skin(model.mesh, frame.pose, frame.offset);
        for (const auto& tri : model.mesh.triangles) {
            const SkinnedVertex& a = verts[tri[0]];
            const SkinnedVertex& b = verts[tri[1]];
            const SkinnedVertex& c = verts[tri[2]];
            // Taken from the skinned positions, so culling follows the pose. It relies on the mesh
            // winding its triangles with this cross product pointing outwards.
            const Vec3 faceNormal = Cross(b.position - a.position, c.position - a.position);
            if (Dot(faceNormal, cam.forward) >= 0) continue;  // back face
            double x[3], y[3], z[3];
            toScreen(a.position, x[0], y[0], z[0]);
            toScreen(b.position, x[1], y[1], z[1]);
            toScreen(c.position, x[2], y[2], z[2]);
            // Twice the signed area on screen. Its sign does not matter, since the weights below
            // are divided by it, but a triangle seen almost edge-on must be skipped to avoid
            // dividing by nearly zero.
            const double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
            if (std::abs(area) < 1e-12) continue;
            // The bounding box is cut to the picture; for a triangle wholly outside, the start
            // passes the end and the loops do nothing.
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min({x[0], x[1], x[2]}))));
            const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({x[0], x[1], x[2]}))));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min({y[0], y[1], y[2]}))));
            const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({y[0], y[1], y[2]}))));
            const auto& uva = model.mesh.uvs[tri[0]];
            const auto& uvb = model.mesh.uvs[tri[1]];
            const auto& uvc = model.mesh.uvs[tri[2]];
            for (int py = y0; py <= y1; ++py) {
                for (int px = x0; px <= x1; ++px) {
                    const double cx = px + 0.5, cy = py + 0.5;
                    // Barycentric weights of the pixel centre. For corners (0,0), (4,0) and (0,4)
                    // the area term is 16, and pixel (0,0) with centre (0.5, 0.5) gets w1 = w2 =
                    // 0.125 and w0 = 0.75.
                    const double w1 = ((cx - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (cy - y[0])) / area;
                    const double w2 = ((x[1] - x[0]) * (cy - y[0]) - (cx - x[0]) * (y[1] - y[0])) / area;
                    const double w0 = 1 - w1 - w2;
                    // Weights of exactly zero count as inside, so a pixel on an edge shared by two
                    // triangles leaves no gap.
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    // Plain linear interpolation is exact here for depth and texture coordinates
                    // because the projection has no perspective.
                    const double d = z[0] * w0 + z[1] * w1 + z[2] * w2;
                    const size_t i = static_cast<size_t>(py * w + px);
                    if (d >= depth[i]) continue;
                    depth[i] = d;
                    const double u = uva[0] * w0 + uvb[0] * w1 + uvc[0] * w2;
                    const double v = uva[1] * w0 + uvb[1] * w1 + uvc[1] * w2;
                    const Vec3 n = Normalize(a.normal * w0 + b.normal * w1 + c.normal * w2);
                    // Surfaces turned away from the light keep 0.42 of their colour; those facing
                    // it reach 1.10, which Put limits to 255.
                    const double lit = 0.42 + 0.68 * std::max(0.0, Dot(n, light));
                    Put(image, px, py, Sample(model.skin, u, v) * lit);
                }
            }
        }
    }
    return Downsample(image, kSuper);
}

// Images are aligned at the top; the space under shorter ones stays white.
Image JoinHorizontally(const std::vector<Image>& images) {
    Image out;
    for (const Image& i : images) {
        out.width += i.width;
        out.height = std::max(out.height, i.height);
    }
    out.rgb.assign(static_cast<size_t>(out.width * out.height * 3), 255);
    int x0 = 0;
    for (const Image& i : images) {
        for (int y = 0; y < i.height; ++y)
            std::copy_n(i.rgb.begin() + static_cast<long>(y * i.width * 3), i.width * 3,
                        out.rgb.begin() + static_cast<long>((y * out.width + x0) * 3));
        x0 += i.width;
    }
    return out;
}

// Images are aligned on the left; the space beside narrower ones stays white.
Image JoinVertically(const std::vector<Image>& images) {
    Image out;
    for (const Image& i : images) {
        out.height += i.height;
        out.width = std::max(out.width, i.width);
    }
    out.rgb.assign(static_cast<size_t>(out.width * out.height * 3), 255);
    int y0 = 0;
    for (const Image& i : images) {
        for (int y = 0; y < i.height; ++y)
            std::copy_n(i.rgb.begin() + static_cast<long>(y * i.width * 3), i.width * 3,
                        out.rgb.begin() + static_cast<long>((y0 + y) * out.width * 3));
        y0 += i.height;
    }
    return out;
}

// Expects at least three clips in the order loiter, walk, jog, as they are picked by index.
std::vector<MediaFile> PreviewSheets(const CharacterModel& model) {
    std::vector<MediaFile> sheets;
    const Pose bind = BindPose();
    auto picture = [](PreviewView view) {
        PreviewPicture p;
        p.view = view;
        return p;
    };
    // The bind pose from four sides.
    {
        std::vector<Image> views;
        for (PreviewView v : {PreviewView::kFront, PreviewView::kSide, PreviewView::kBack, PreviewView::kThreeQuarter})
            views.push_back(RenderPreview(model, {{bind, {}}}, picture(v)));
        sheets.push_back({"character_bind_pose.png", EncodePng(JoinHorizontally(views))});
    }
    // The head close up, from the front, the side and three-quarters.
    {
        std::vector<Image> views;
        for (PreviewView v : {PreviewView::kFront, PreviewView::kSide, PreviewView::kThreeQuarter}) {
            PreviewPicture p = picture(v);
            p.width = 260;
            p.height = 300;
            // At 1000 pixels per metre the picture spans 26 cm by 30 cm, so heights from 1.51 m to
            // 1.81 m are visible, enough for the head ellipsoid's 1.575 m to 1.799 m.
            p.pixelsPerMetre = 1000;
            p.centre = {0, 0, 1.66};
            views.push_back(RenderPreview(model, {{bind, {}}}, p));
        }
        sheets.push_back({"character_head.png", EncodePng(JoinHorizontally(views))});
    }
    // A set as a row of frames in place, side view and three-quarter view.
    auto cycleSheet = [&](const Clip& clip, int frames, double span) {
        std::vector<Image> side, quarter;
        for (int k = 0; k < frames; ++k) {
            const double t = span * k / frames;
            // Takes the key nearest to the wanted time. The end of the span is never sampled, so a
            // full cycle does not show its first pose twice. The index is not wrapped, so the span
            // must lie within the clip.
            const int key = static_cast<int>(std::lround(t / TicksToSeconds(clip.keyTicks)));
            const Pose& pose = clip.keys[static_cast<size_t>(key)];
            PreviewPicture p = picture(PreviewView::kSide);
            p.width = 220;
            side.push_back(RenderPreview(model, {{pose, {}}}, p));
            p.view = PreviewView::kThreeQuarter;
            quarter.push_back(RenderPreview(model, {{pose, {}}}, p));
        }
        return JoinVertically({JoinHorizontally(side), JoinHorizontally(quarter)});
    };
    const Clip& loiter = model.clips[0];
    const Clip& walk = model.clips[1];
    const Clip& jog = model.clips[2];
    sheets.push_back({"character_walk_cycle.png", EncodePng(cycleSheet(walk, 8, walk.period))});
    sheets.push_back({"character_jog_cycle.png", EncodePng(cycleSheet(jog, 8, jog.period / 4))});
    {
        std::vector<Image> views;
        for (int k = 0; k < 4; ++k) {
            // Four evenly spaced keys, leaving out the last one: 101 keys give 0, 25, 50 and 75.
            const int key = static_cast<int>(loiter.keys.size() - 1) * k / 4;
            views.push_back(RenderPreview(model, {{loiter.keys[static_cast<size_t>(key)], {}}}, picture(PreviewView::kFront)));
        }
        sheets.push_back({"character_loiter.png", EncodePng(JoinHorizontally(views))});
    }
    // Walking and jogging over the ground: the character drawn where the
    // program would have moved it, several times a cycle. Planted feet
    // overlap exactly from one drawing to the next.
    auto overGround = [&](const Clip& clip, double speed, double span, int count) {
        std::vector<PreviewFrame> frames;
        for (int k = 0; k < count; ++k) {
            const double t = span * k / count;
            const int key = static_cast<int>(std::lround(t / TicksToSeconds(clip.keyTicks)));
            // The distance moved uses the time of the chosen key, not t; otherwise rounding to a
            // key would shift the planted feet against the ground.
            const double keyTime = TicksToSeconds(key * clip.keyTicks);
            // The last key counts as a repeat of the first, so the pose wraps one key early while
            // the offset keeps growing. With 21 keys, key 25 shows pose 5 but stands 25 keys'
            // worth of travel ahead. The clip needs at least two keys.
            const size_t index = static_cast<size_t>(key) % (clip.keys.size() - 1);
            frames.push_back({clip.keys[index], kForward * (speed * keyTime)});
        }
        PreviewPicture p = picture(PreviewView::kSide);
        p.width = 900;
        p.height = 300;
        p.pixelsPerMetre = 150;
        // Half the distance covered in the span, which centres the row of figures. At 150 pixels
        // per metre the picture shows 6 m of ground and heights from -0.2 m to 1.8 m.
        p.centre = {0, -speed * span * 0.5, 0.8};
        p.groundMarks = true;
        return RenderPreview(model, frames, p);
    };
    // The speeds come from the gaits for this model's bounding radius; they must match the stride
    // in the clips for planted feet to coincide.
    const double walkSpeed = WalkGait(model.boundingRadius).groundSpeed;
    const double jogSpeed = JogGait(model.boundingRadius).groundSpeed;
    sheets.push_back({"character_over_ground.png",
                      EncodePng(JoinVertically({overGround(walk, walkSpeed, walk.period * 2, 8),
                                                overGround(jog, jogSpeed, jog.period / 2, 8)}))});
    return sheets;
}

}  // namespace astar::media
