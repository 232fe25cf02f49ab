/*
 * Writes the character as one text .x file: the nested frames, the skinned mesh, then an animation
 * set per clip. WriteXFile lays out the file and appends everything to a single string through the
 * helpers. Skin weights and animations refer to bones by frame name, so these must match the names
 * WriteBoneFrame writes. Lists are preceded by their length and their last entry has a different
 * ending, so counts and separators have to change together with the loops. Numbers pass through
 * Num, which WriteKeys relies on when it compares keys as text.
 */
#include "character_xfile.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "character_rig.h"

namespace astar::media {

namespace {

// Six decimals, never "-0.000000".
std::string Num(double v) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.6f", v);
    // A tiny negative such as -0.0000001 would otherwise print differently from zero, and a
    // channel at rest would look to WriteKeys as if it moved.
    if (std::string(buffer) == "-0.000000") return "0.000000";
    return buffer;
}

std::string Indent(int depth) { return std::string(static_cast<size_t>(depth), ' '); }

std::string MatrixText(const RowMatrix& m) {
    std::string text;
    for (size_t i = 0; i < 16; ++i) text += Num(m[i]) + (i == 15 ? ";;" : ",");
    return text;
}

void WriteFrameMatrix(std::string& out, int depth, const Rigid& local) {
    out += Indent(depth) + "FrameTransformMatrix {\n";
    out += Indent(depth + 1) + MatrixText(ToRowMatrix(local)) + "\n";
    out += Indent(depth) + "}\n";
}

void WriteBoneFrame(std::string& out, int bone, int depth) {
    const auto& skeleton = Skeleton();
    out += Indent(depth) + "Frame " + skeleton[static_cast<size_t>(bone)].name + " {\n";
    // Frames hold the bind pose, relative to the enclosing frame, which is the parent bone because
    // of the nesting.
    WriteFrameMatrix(out, depth + 1, {Quat{}, BindLocalTranslation(bone)});
    // Children are found by scanning the whole table for this parent. A bone without children ends
    // the recursion, and its frame closes after those of its descendants.
    for (size_t child = 0; child < skeleton.size(); ++child)
        if (skeleton[child].parent == bone) WriteBoneFrame(out, static_cast<int>(child), depth + 1);
    out += Indent(depth) + "}\n";
}

// Skin weights rounded to the six written decimals, the strongest one taking
// up the rounding so that each vertex's weights sum to exactly 1.
std::vector<std::array<double, 4>> RoundedWeights(const CharacterMesh& mesh) {
    std::vector<std::array<double, 4>> out(mesh.skin.size());
    for (size_t v = 0; v < mesh.skin.size(); ++v) {
        double rest = 0;
        // Slot 0 is left out and later gets what remains of 1; its own stored weight is not read.
        // Weights of 1/3, 1/3 and 1/3 become 0.333334, 0.333333 and 0.333333. An unused slot must
        // hold weight 0, or its share would be subtracted here without being written for a bone.
        for (size_t k = 1; k < 4; ++k) {
            out[v][k] = std::round(mesh.skin[v][k].weight * 1e6) / 1e6;
            rest += out[v][k];
        }
        out[v][0] = std::round((1 - rest) * 1e6) / 1e6;
    }
    return out;
}

void WriteMesh(std::string& out, const CharacterMesh& mesh, const std::string& textureName, int depth) {
    const std::string in = Indent(depth + 1);
    const std::string in2 = Indent(depth + 2);
    const size_t nv = mesh.positions.size(), nf = mesh.triangles.size();
    // Shared by the mesh and its normals, which need the same list. An entry ends in ";," and the
    // last in ";;", which closes the list.
    auto faces = [&](const std::string& indent) {
        out += indent + std::to_string(nf) + ";\n";
        for (size_t f = 0; f < nf; ++f) {
            const auto& t = mesh.triangles[f];
            out += indent + "3;" + std::to_string(t[0]) + "," + std::to_string(t[1]) + "," + std::to_string(t[2]) +
                    (f + 1 == nf ? ";;\n" : ";,\n");
        }
    };
    out += Indent(depth) + "Mesh Body_Mesh {\n";
    out += in + std::to_string(nv) + ";\n";
    for (size_t v = 0; v < nv; ++v) {
        const Vec3 p = mesh.positions[v];
        out += in + Num(p.x) + ";" + Num(p.y) + ";" + Num(p.z) + (v + 1 == nv ? ";;\n" : ";,\n");
    }
    faces(in);

    out += in + "MeshNormals {\n";
    out += in2 + std::to_string(nv) + ";\n";
    for (size_t v = 0; v < nv; ++v) {
        const Vec3 n = mesh.normals[v];
        out += in2 + Num(n.x) + ";" + Num(n.y) + ";" + Num(n.z) + (v + 1 == nv ? ";;\n" : ";,\n");
    }
    faces(in2);  // one normal per vertex: the normal faces are the faces
    out += in + "}\n";

    out += in + "MeshTextureCoords {\n";
    out += in2 + std::to_string(nv) + ";\n";
    for (size_t v = 0; v < nv; ++v)
        out += in2 + Num(mesh.uvs[v][0]) + ";" + Num(mesh.uvs[v][1]) + (v + 1 == nv ? ";;\n" : ";,\n");
    out += in + "}\n";

    out += in + "MeshMaterialList {\n";
    out += in2 + "1;\n";
    out += in2 + std::to_string(nf) + ";\n";
    // One material covers the whole body, so each face points to index 0.
    for (size_t f = 0; f < nf; ++f) out += in2 + (f + 1 == nf ? "0;\n" : "0,\n");
    out += in2 + "Material Skin {\n";
    out += in2 + " 1.000000;1.000000;1.000000;1.000000;;\n";  // diffuse: the texture as it is
    out += in2 + " 12.000000;\n";                             // specular power
    out += in2 + " 0.080000;0.080000;0.080000;;\n";          // specular colour
    out += in2 + " 0.000000;0.000000;0.000000;;\n";          // emissive colour
    out += in2 + " TextureFilename {\n";
    out += in2 + "  \"" + textureName + "\";\n";
    out += in2 + " }\n";
    out += in2 + "}\n";
    out += in + "}\n";

    // Skin: which bones touch each face, for the header.
    size_t maxPerVertex = 0, maxPerFace = 0;
    for (const auto& s : mesh.skin) {
        size_t n = 0;
        // A negative bone number marks an unused slot.
        for (const auto& i : s) n += i.bone >= 0 ? 1 : 0;
        maxPerVertex = std::max(maxPerVertex, n);
    }
    for (const auto& t : mesh.triangles) {
        // The set counts a bone shared by several corners once: corners on {hips, spine}, {hips}
        // and {spine, chest} give 3, not 5. With four slots a corner, a face can reach 12.
        std::set<int> bones;
        for (uint32_t v : t)
            for (const auto& i : mesh.skin[v])
                if (i.bone >= 0) bones.insert(i.bone);
        maxPerFace = std::max(maxPerFace, bones.size());
    }
    out += in + "XSkinMeshHeader {\n";
    out += in2 + std::to_string(maxPerVertex) + ";\n";
    out += in2 + std::to_string(maxPerFace) + ";\n";
    // Must equal the number of SkinWeights blocks; the loop below writes one for each bone, even
    // for a bone that moves no vertex.
    out += in2 + std::to_string(kBoneCount) + ";\n";
    out += in + "}\n";

    const auto weights = RoundedWeights(mesh);
    const auto& skeleton = Skeleton();
    for (int bone = 0; bone < kBoneCount; ++bone) {
        // Vertex numbers and weights are written as two separate lists from this one, so the
        // weight at a position belongs to the vertex at the same position.
        std::vector<std::pair<size_t, double>> list;
        for (size_t v = 0; v < nv; ++v)
            for (size_t k = 0; k < 4; ++k)
                if (mesh.skin[v][k].bone == bone) list.push_back({v, weights[v][k]});
        out += in + "SkinWeights {\n";
        out += in2 + "\"" + skeleton[static_cast<size_t>(bone)].name + "\";\n";
        out += in2 + std::to_string(list.size()) + ";\n";
        for (size_t i = 0; i < list.size(); ++i)
            out += in2 + std::to_string(list[i].first) + (i + 1 == list.size() ? ";\n" : ",\n");
        for (size_t i = 0; i < list.size(); ++i)
            out += in2 + Num(list[i].second) + (i + 1 == list.size() ? ";\n" : ",\n");
        // Offset: from the mesh's bind pose into the bone's frame.
        const Rigid bindWorld{Quat{}, skeleton[static_cast<size_t>(bone)].bindOrigin};
        out += in2 + MatrixText(ToRowMatrix(Inverse(bindWorld))) + "\n";
        out += in + "}\n";
    }
    out += Indent(depth) + "}\n";
}

// One animated frame's keys. A channel that never changes is written with
// two keys (the start and the end of the set).
struct Channel {
    // Keys are kept as finished text, so two keys are equal exactly when they would look the same
    // in the file.
    std::vector<std::string> values;  // "n;v,v,...;;" per key
};

void WriteKeys(std::string& out, int type, const Channel& channel, int keyTicks, int periodTicks) {
    // Movement below the six written decimals counts as standing still. At least one key is
    // required, since the short form reads the first one.
    bool constant = true;
    for (const auto& v : channel.values) constant = constant && v == channel.values.front();
    const std::string in = Indent(3);
    out += Indent(2) + "AnimationKey {\n";
    out += in + std::to_string(type) + ";\n";
    if (constant) {
        out += in + "2;\n";
        out += in + "0;" + channel.values.front() + ",\n";
        // The second key repeats the first at the end of the period, so a channel at rest still
        // spans the full length of the set.
        out += in + std::to_string(periodTicks) + ";" + channel.values.front() + ";\n";
    } else {
        out += in + std::to_string(channel.values.size()) + ";\n";
        for (size_t k = 0; k < channel.values.size(); ++k)
            out += in + std::to_string(static_cast<int>(k) * keyTicks) + ";" + channel.values[k] +
                   (k + 1 == channel.values.size() ? ";\n" : ",\n");
    }
    out += Indent(2) + "}\n";
}

void WriteAnimation(std::string& out, const std::string& frame, const std::vector<Rigid>& keys, int keyTicks) {
    // The first key is at tick 0, so n keys span n - 1 steps: 5 keys of 100 ticks last 400. An
    // empty list is not allowed.
    const int periodTicks = static_cast<int>(keys.size() - 1) * keyTicks;
    Channel rotation, scale, position;
    Quat previous{};
    for (size_t k = 0; k < keys.size(); ++k) {
        Quat q = FileQuaternion(keys[k].rotation);
        // Neighbouring keys on the same side of the quaternion sphere, so that
        // interpolation between them takes the short way.
        if (k > 0 && Dot(q, previous) < 0) q = Negate(q);
        // Stored after a possible sign change, so the next key is compared with what was really
        // written. A quaternion and its negative are the same rotation, so changing the sign
        // alters the path between keys but not the pose.
        previous = q;
        // The file order is w first, then x, y, z.
        rotation.values.push_back("4;" + Num(q.w) + "," + Num(q.x) + "," + Num(q.y) + "," + Num(q.z) + ";;");
        scale.values.push_back("3;1.000000,1.000000,1.000000;;");
        const Vec3 t = keys[k].translation;
        position.values.push_back("3;" + Num(t.x) + "," + Num(t.y) + "," + Num(t.z) + ";;");
    }
    out += Indent(1) + "Animation {\n";
    out += Indent(2) + "{ " + frame + " }\n";
    // The key types are 0 for rotation, 1 for scale and 2 for position.
    WriteKeys(out, 0, rotation, keyTicks, periodTicks);
    WriteKeys(out, 1, scale, keyTicks, periodTicks);
    WriteKeys(out, 2, position, keyTicks, periodTicks);
    out += Indent(1) + "}\n";
}

}  // namespace

// The file stores rotations in the opposite sense to Rigid, hence the conjugate. Normalizing first
// matters because the conjugate is the inverse rotation only at length 1.
Quat FileQuaternion(Quat rotation) { return Conjugate(Normalize(rotation)); }

std::string WriteXFile(const CharacterMesh& mesh, const std::vector<Clip>& clips, const std::string& textureName) {
    // Signature of the format: version 3.3, text form, 32-bit floats.
    std::string out = "xof 0303txt 0032\n\n";
    out += "Frame " + std::string(kSceneRootFrame) + " {\n";
    WriteFrameMatrix(out, 1, {});
    out += " Frame " + std::string(kMeshFrame) + " {\n";
    WriteFrameMatrix(out, 2, {});
    WriteMesh(out, mesh, textureName, 2);
    out += " }\n";
    // Starting from the hips is enough: the recursion reaches the other bones through their
    // parents.
    WriteBoneFrame(out, kHips, 1);
    out += "}\n\n";
    out += "AnimTicksPerSecond {\n " + std::to_string(kTicksPerSecond) + ";\n}\n";
    for (const Clip& clip : clips) {
        out += "\nAnimationSet " + clip.name + " {\n";
        // The scene root and the mesh frame do not move. Their identity keys match the clip in
        // number, so they get the same period as the bones, and WriteKeys shortens them to two
        // keys.
        const std::vector<Rigid> still(clip.keys.size());
        WriteAnimation(out, kSceneRootFrame, still, clip.keyTicks);
        WriteAnimation(out, kMeshFrame, still, clip.keyTicks);
        for (int bone = 0; bone < kBoneCount; ++bone) {
            std::vector<Rigid> keys;
            // A clip stores whole poses by time, while the file wants one track per bone, so this
            // bone's transform is picked out of each pose in turn.
            for (const Pose& pose : clip.keys) keys.push_back(pose.local[static_cast<size_t>(bone)]);
            WriteAnimation(out, Skeleton()[static_cast<size_t>(bone)].name, keys, clip.keyTicks);
        }
        out += "}\n";
    }
    return out;
}

}  // namespace astar::media
