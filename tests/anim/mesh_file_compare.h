/*
 * Walks two mesh files in step and turns each mismatch into a line of text that spells out the
 * path to it. Compare takes frames first and animation sets second, and each level passes its
 * label down, so a leaf reports something like "frame 2 transform[3][0]". A list that is walked
 * element by element has its lengths checked by Count first, since the walk indexes both sides by
 * the same number. Float leaves end in Same, other values in Equal, and both report through Differ
 * into the one shared list.
 */
#pragma once
// Field-by-field comparison of two in-memory mesh files, floats by their bits:
// the first differences, each named by where it is, or nothing when the two
// are the same.

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "anim/mesh_file_data.h"

namespace astar::front::anim::testing {

class MeshFileComparison {
public:
    // Empty after Compare when nothing differed. It is not cleared between calls, so a second
    // Compare on the same object adds to what the first one found; use a fresh object for each
    // pair.
    std::vector<std::string> differences;

    // Frames and sets are matched by index, not by name, so the same frames in another order count
    // as differences. When the counts differ only that is reported, and the elements are left
    // alone.
    void Compare(const MeshFileData& a, const MeshFileData& b) {
        if (Count("frames", a.frames.size(), b.frames.size()))
            for (size_t f = 0; f < a.frames.size(); ++f) Frame("frame " + std::to_string(f), a.frames[f], b.frames[f]);
        if (Count("animation sets", a.animations.size(), b.animations.size()))
            for (size_t s = 0; s < a.animations.size(); ++s)
                Animation("set " + std::to_string(s), a.animations[s], b.animations[s]);
    }

private:
    // Keeps the first ten and drops the rest, so ten entries mean ten or more differences. The
    // walk itself still runs to the end.
    void Differ(const std::string& where) {
        if (differences.size() < 10) differences.push_back(where);
    }
    // The result is the guard for what follows: callers index or dereference both sides only when
    // it is true. Three frames against two gives "frames: 3 against 2" and false.
    bool Count(const std::string& where, size_t a, size_t b) {
        if (a != b) Differ(where + ": " + std::to_string(a) + " against " + std::to_string(b));
        return a == b;
    }
    // Comparing bits is stricter than == for zeros, as 0.0 and -0.0 differ here, and looser for
    // NaN, which matches itself when the bits agree. The text has six decimals, so a difference in
    // the last bit can read "1.000000 against 1.000000".
    void Same(const std::string& where, float a, float b) {
        if (std::bit_cast<std::uint32_t>(a) != std::bit_cast<std::uint32_t>(b))
            Differ(where + ": " + std::to_string(a) + " against " + std::to_string(b));
    }
    // Reports the place without the values, because T need not have a text form. A whole index
    // list compared here gives one line however many entries differ.
    template <typename T>
    void Equal(const std::string& where, const T& a, const T& b) {
        if (!(a == b)) Differ(where);
    }
    void Matrix(const std::string& where, const Matrix4& a, const Matrix4& b) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) Same(where + "[" + std::to_string(r) + "][" + std::to_string(c) + "]", a[r][c], b[r][c]);
    }
    void Vector(const std::string& where, const Vec3& a, const Vec3& b) {
        Same(where + ".x", a.x, b.x);
        Same(where + ".y", a.y, b.y);
        Same(where + ".z", a.z, b.z);
    }
    void Color(const std::string& where, const ColorValue& a, const ColorValue& b) {
        Same(where + ".r", a.r, b.r);
        Same(where + ".g", a.g, b.g);
        Same(where + ".b", a.b, b.b);
        Same(where + ".a", a.a, b.a);
    }
    // Passes the element's label, such as "frame 0 mesh positions[4]", to the callback along with
    // both elements, so nested lists build up their full path.
    template <typename T, typename Each>
    void List(const std::string& where, const std::vector<T>& a, const std::vector<T>& b, Each each) {
        if (Count(where, a.size(), b.size()))
            for (size_t i = 0; i < a.size(); ++i) each(where + "[" + std::to_string(i) + "]", a[i], b[i]);
    }
    void Frame(const std::string& at, const MeshFileFrame& a, const MeshFileFrame& b) {
        Equal(at + " name", a.name, b.name);
        Equal(at + " parent", a.parent, b.parent);
        Matrix(at + " transform", a.transform, b.transform);
        // has_value() becomes 0 or 1, so a mesh on one side only reads "meshes: 1 against 0". Two
        // frames without a mesh pass Count too, hence the second test before the optionals are
        // dereferenced.
        if (Count(at + " meshes", a.container.has_value(), b.container.has_value()) && a.container)
            Container(at + " mesh", *a.container, *b.container);
    }
    void Container(const std::string& at, const MeshFileContainer& a, const MeshFileContainer& b) {
        Equal(at + " name", a.name, b.name);
        const auto vector = [this](const std::string& w, const Vec3& x, const Vec3& y) { Vector(w, x, y); };
        List(at + " positions", a.mesh.positions, b.mesh.positions, vector);
        List(at + " normals", a.mesh.normals, b.mesh.normals, vector);
        List(at + " texcoords", a.mesh.texcoords, b.mesh.texcoords, [this](const std::string& w, Vec2f x, Vec2f y) {
            Same(w + ".u", x.u, y.u);
            Same(w + ".v", x.v, y.v);
        });
        Equal(at + " indices", a.mesh.indices, b.mesh.indices);
        Equal(at + " face materials", a.mesh.attributes, b.mesh.attributes);
        List(at + " materials", a.materials, b.materials, [this](const std::string& w, const Material& x, const Material& y) {
            Color(w + " diffuse", x.diffuse, y.diffuse);
            Color(w + " ambient", x.ambient, y.ambient);
            Color(w + " specular", x.specular, y.specular);
            Color(w + " emissive", x.emissive, y.emissive);
            Same(w + " power", x.power, y.power);
            Equal(w + " texture", x.textureFilename, y.textureFilename);
        });
        // Leaves when either side has no skin, so any check that does not concern the skin has to
        // stand above this line.
        if (!Count(at + " skins", a.skin.has_value(), b.skin.has_value()) || !a.skin) return;
        List(at + " bones", a.skin->bones, b.skin->bones, [this](const std::string& w, const Bone& x, const Bone& y) {
            Equal(w + " name", x.name, y.name);
            Matrix(w + " offset", x.offset, y.offset);
            Equal(w + " vertices", x.vertices, y.vertices);
            List(w + " weights", x.weights, y.weights, [this](const std::string& v, float p, float q) { Same(v, p, q); });
        });
    }
    void Animation(const std::string& at, const MeshFileAnimation& a, const MeshFileAnimation& b) {
        Equal(at + " name", a.name, b.name);
        // Compared here as 64 bits, because Same takes floats and narrowing the doubles could hide
        // a small difference.
        if (std::bit_cast<std::uint64_t>(a.ticksPerSecond) != std::bit_cast<std::uint64_t>(b.ticksPerSecond))
            Differ(at + " ticks per second");
        List(at + " frames", a.bones, b.bones, [this](const std::string& w, const BoneAnimation& x, const BoneAnimation& y) {
            Equal(w + " name", x.name, y.name);
            List(w + " scale keys", x.scaleKeys, y.scaleKeys, [this](const std::string& k, const ScaleKey& p, const ScaleKey& q) {
                Same(k + " time", p.time, q.time);
                Vector(k, p.value, q.value);
            });
            List(w + " rotation keys", x.rotationKeys, y.rotationKeys,
                 [this](const std::string& k, const RotationKey& p, const RotationKey& q) {
                     Same(k + " time", p.time, q.time);
                     Same(k + ".x", p.value.x, q.value.x);
                     Same(k + ".y", p.value.y, q.value.y);
                     Same(k + ".z", p.value.z, q.value.z);
                     Same(k + ".w", p.value.w, q.value.w);
                 });
            List(w + " translation keys", x.translationKeys, y.translationKeys,
                 [this](const std::string& k, const TranslationKey& p, const TranslationKey& q) {
                     Same(k + " time", p.time, q.time);
                     Vector(k, p.value, q.value);
                 });
        });
    }
};

}  // namespace astar::front::anim::testing
