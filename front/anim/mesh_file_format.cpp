/*
 * Converts MeshFileData to and from the binary mesh file: the format's mark, a version, the frames
 * with their meshes and skins, then the animation sets. Writing checks the data first and then
 * appends fields to a byte buffer; reading loads the whole file and takes the same fields in the
 * same order, so the two sides must change together. The reader remembers its first failure and
 * gives zeros from then on, which lets the parsing code test for failure at a few points instead
 * of after every field. A failed parse leaves the result empty.
 */
#include "anim/mesh_file_format.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace astar::front::anim {
namespace {

// Numbers are copied to and from the file as raw bytes with no swapping, so a big-endian build
// would read and write a different format.
static_assert(std::endian::native == std::endian::little, "the mesh file holds numbers in the machine's order");

// ---------------------------------------------------------------- writing

class Writer {
public:
    // The writer only appends to the caller's vector and does not own it, so the vector must
    // outlive it.
    explicit Writer(std::vector<std::byte>* out) : m_out(out) {}
    template <typename T>
    void Put(const T& value) {
        // Copies the value's memory as it is, so T must be a plain number. Structures are written
        // member by member, which keeps padding out of the file.
        const auto* first = reinterpret_cast<const std::byte*>(&value);
        m_out->insert(m_out->end(), first, first + sizeof(T));
    }
    void Bool(bool value) { Put<std::uint8_t>(value ? 1 : 0); }
    void Count(size_t count) { Put(static_cast<std::uint32_t>(count)); }
    // The length in bytes comes first and there is no terminator: "hip" takes 4 + 3 = 7 bytes.
    void String(const std::string& text) {
        Count(text.size());
        const auto* first = reinterpret_cast<const std::byte*>(text.data());
        m_out->insert(m_out->end(), first, first + text.size());
    }
    // Row by row, 16 floats, 64 bytes; the reader's minimum sizes count on this.
    void Matrix(const Matrix4& m) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) Put(m[r][c]);
    }
    void Vector(const Vec3& v) {
        Put(v.x);
        Put(v.y);
        Put(v.z);
    }
    void Color(const ColorValue& c) {
        for (float part : {c.r, c.g, c.b, c.a}) Put(part);
    }

private:
    std::vector<std::byte>* m_out;
};

// Why `data` cannot be written as it is, or empty.
std::string Unwritable(const MeshFileData& data) {
    // Runs before the first byte is written and gives the first problem found. Several of these
    // rules are those the reader enforces, so a change to one side belongs in the other too.
    const MeshFileLimits& limits = kMeshFileLimits;
    auto tooLong = [&](const std::string& text) { return text.size() > limits.stringBytes; };
    if (data.frames.empty()) return "there is no frame";
    if (data.frames.size() > limits.frames) return "too many frames";
    if (data.animations.size() > limits.animations) return "too many animation sets";
    for (size_t f = 0; f < data.frames.size(); ++f) {
        const MeshFileFrame& frame = data.frames[f];
        if (tooLong(frame.name)) return "a frame name is too long";
        // The first half demands that frame 0, and no other, is without a parent; the second that
        // a parent comes earlier. Frame 2 may have parent 0 or 1, but not 2 and not
        // kNoParentFrame.
        if ((f == 0) != (frame.parent == kNoParentFrame) || (f > 0 && frame.parent >= f))
            return "frame " + std::to_string(f) + " has no earlier parent";
        if (!frame.container) continue;
        const MeshFileContainer& container = *frame.container;
        const Mesh& mesh = container.mesh;
        if (tooLong(container.name)) return "a mesh name is too long";
        if (mesh.positions.size() > limits.vertices || mesh.FaceCount() > limits.faces) return "a mesh is too large";
        // The file holds one vertex count for positions, normals and texture coordinates, and one
        // face count for indices and attributes. Lists that disagree would shift every field after
        // them.
        if ((!mesh.normals.empty() && mesh.normals.size() != mesh.positions.size()) ||
            (!mesh.texcoords.empty() && mesh.texcoords.size() != mesh.positions.size()) ||
            mesh.indices.size() % 3 != 0 || mesh.attributes.size() != mesh.FaceCount())
            return "the mesh \"" + container.name + "\" has lists of different lengths";
        if (container.materials.size() > limits.materials) return "too many materials";
        for (const Material& material : container.materials)
            if (tooLong(material.textureFilename)) return "a texture name is too long";
        if (!container.skin) continue;
        if (container.skin->bones.size() > limits.bones) return "too many bones";
        for (const Bone& bone : container.skin->bones)
            if (tooLong(bone.name) || bone.vertices.size() != bone.weights.size())
                return "the bone \"" + bone.name + "\" cannot be written";
    }
    for (const MeshFileAnimation& animation : data.animations) {
        if (tooLong(animation.name)) return "an animation set name is too long";
        for (const BoneAnimation& bone : animation.bones)
            if (tooLong(bone.name) || bone.scaleKeys.size() > limits.keys || bone.rotationKeys.size() > limits.keys ||
                bone.translationKeys.size() > limits.keys)
                return "the keys of \"" + bone.name + "\" in set \"" + animation.name + "\" cannot be written";
    }
    return {};
}

// The order of fields here is the format, and ReadContainer takes them in the same order.
void WriteContainer(Writer& w, const MeshFileContainer& container) {
    const Mesh& mesh = container.mesh;
    w.String(container.name);
    w.Count(mesh.positions.size());
    // Only the presence of each list is stored; its length is the vertex count already written.
    w.Bool(!mesh.normals.empty());
    w.Bool(!mesh.texcoords.empty());
    for (const Vec3& p : mesh.positions) w.Vector(p);
    for (const Vec3& n : mesh.normals) w.Vector(n);
    for (const Vec2f& t : mesh.texcoords) {
        w.Put(t.u);
        w.Put(t.v);
    }
    // The face count stands for both lists that follow: 2 faces give 6 indices and 2 attributes,
    // 32 bytes, or 16 per face.
    w.Count(mesh.FaceCount());
    for (std::uint32_t index : mesh.indices) w.Put(index);
    for (std::uint32_t attribute : mesh.attributes) w.Put(attribute);
    w.Count(container.materials.size());
    for (const Material& material : container.materials) {
        w.Color(material.diffuse);
        w.Color(material.ambient);
        w.Color(material.specular);
        w.Color(material.emissive);
        w.Put(material.power);
        w.String(material.textureFilename);
    }
    w.Bool(container.skin.has_value());
    if (!container.skin) return;
    w.Count(container.skin->bones.size());
    for (const Bone& bone : container.skin->bones) {
        w.String(bone.name);
        w.Matrix(bone.offset);
        // One count serves both lists: all the vertex indices come first, then all the weights.
        w.Count(bone.vertices.size());
        for (std::uint32_t vertex : bone.vertices) w.Put(vertex);
        for (float weight : bone.weights) w.Put(weight);
    }
}

// ---------------------------------------------------------------- reading

// Reads from the bytes, refusing (with the first reason) anything that would
// run past their end; once failed, every read gives zeros.
class Reader {
public:
    // The reader only views the bytes, so they must outlive it.
    explicit Reader(std::span<const std::byte> bytes) : m_bytes(bytes) {}

    bool Failed() const { return !m_why.empty(); }
    const std::string& Why() const { return m_why; }
    bool AtEnd() const { return m_at == m_bytes.size(); }
    size_t Offset() const { return m_at; }
    void Fail(const std::string& why) {
        // Only the first reason is kept, as later ones are often just results of the zeros read
        // after it. A non-empty reason is also what marks the reader as failed.
        if (m_why.empty()) m_why = why + " (at byte " + std::to_string(m_at) + ")";
    }

    template <typename T>
    T Get(const char* what) {
        T value{};
        if (Failed()) return value;
        // m_at never passes the end, so the subtraction cannot wrap. Comparing with what is left
        // also avoids adding to the offset.
        if (m_bytes.size() - m_at < sizeof(T)) {
            Fail(std::string("the file ends inside ") + what);
            return value;
        }
        // Fields follow each other without padding, so a value may start at an unaligned address;
        // memcpy copes with that where a pointer cast would not.
        std::memcpy(&value, m_bytes.data() + m_at, sizeof(T));
        m_at += sizeof(T);
        return value;
    }
    bool Bool(const char* what) {
        const std::uint8_t value = Get<std::uint8_t>(what);
        if (value > 1) Fail(std::string(what) + " is neither 0 nor 1");
        return value == 1;
    }
    // A count of items of at least `itemBytes` bytes each, within `limit`
    // and within the bytes left.
    std::uint32_t Count(const char* what, std::uint32_t limit, size_t itemBytes) {
        // Gives 0 on failure, so callers may size a list by the result without testing first.
        const std::uint32_t count = Get<std::uint32_t>(what);
        if (Failed()) return 0;
        if (count > limit) {
            Fail(std::string(what) + " " + std::to_string(count) + " is more than the limit of " +
                 std::to_string(limit));
            return 0;
        }
        // Keeps a short file from asking for a huge allocation: 1000 vertices at 12 bytes pass
        // only if 12000 bytes are left. The product is taken in 64 bits so that it does not wrap
        // at 32.
        if (static_cast<std::uint64_t>(count) * itemBytes > m_bytes.size() - m_at) {
            Fail(std::string(what) + " " + std::to_string(count) + " is more than the file holds");
            return 0;
        }
        return count;
    }
    std::string String(const char* what) {
        // With one byte per item, Count has already made sure that the whole text lies within the
        // bytes left.
        const std::uint32_t size = Count(what, kMeshFileLimits.stringBytes, 1);
        if (Failed()) return {};
        std::string text(reinterpret_cast<const char*>(m_bytes.data() + m_at), size);
        m_at += size;
        return text;
    }
    Matrix4 Matrix(const char* what) {
        Matrix4 m;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) m[r][c] = Get<float>(what);
        return m;
    }
    Vec3 Vector(const char* what) {
        // Initializers in one declaration run from left to right, so x, y and z are taken in file
        // order.
        const float x = Get<float>(what), y = Get<float>(what), z = Get<float>(what);
        return {x, y, z};
    }
    ColorValue Color(const char* what) {
        const float r = Get<float>(what), g = Get<float>(what), b = Get<float>(what), a = Get<float>(what);
        return {r, g, b, a};
    }

private:
    std::span<const std::byte> m_bytes;
    size_t m_at = 0;
    std::string m_why;
};

// Returns what it has so far when the reader fails, so the caller must test the reader and not the
// container.
MeshFileContainer ReadContainer(Reader& r) {
    const MeshFileLimits& limits = kMeshFileLimits;
    MeshFileContainer container;
    Mesh& mesh = container.mesh;
    container.name = r.String("the mesh name length");
    // 12 bytes is one position, three floats; it is the least each vertex takes, as normals and
    // texture coordinates are optional.
    const std::uint32_t vertices = r.Count("the vertex count", limits.vertices, 12);
    const bool normals = r.Bool("the normals flag");
    const bool texcoords = r.Bool("the texture coordinates flag");
    if (r.Failed()) return container;
    mesh.positions.resize(vertices);
    for (Vec3& p : mesh.positions) p = r.Vector("the positions");
    if (normals) {
        // Failing in the positions makes this list empty, which saves allocating and filling it
        // with zeros.
        mesh.normals.resize(r.Failed() ? 0 : vertices);
        for (Vec3& n : mesh.normals) n = r.Vector("the normals");
    }
    if (texcoords) {
        mesh.texcoords.resize(r.Failed() ? 0 : vertices);
        for (Vec2f& t : mesh.texcoords) {
            t.u = r.Get<float>("the texture coordinates");
            t.v = r.Get<float>("the texture coordinates");
        }
    }
    // 16 bytes a face: three vertex indices and one material index, 4 bytes each.
    const std::uint32_t faces = r.Count("the face count", limits.faces, 16);
    if (r.Failed()) return container;
    mesh.indices.resize(static_cast<size_t>(faces) * 3);
    for (std::uint32_t& index : mesh.indices) {
        index = r.Get<std::uint32_t>("the faces");
        // Later code indexes the vertex lists with these values, so one that is out of range fails
        // the file here.
        if (index >= vertices) r.Fail("a face refers to vertex " + std::to_string(index) + " of " +
                                      std::to_string(vertices));
    }
    mesh.attributes.resize(faces);
    for (std::uint32_t& attribute : mesh.attributes) attribute = r.Get<std::uint32_t>("the face materials");
    // The least size of a material is 72 bytes: four colours of four floats and the power make 17
    // floats, and the texture name's length adds 4.
    const std::uint32_t materials = r.Count("the material count", limits.materials, 4 * 17 + 4);
    if (r.Failed()) return container;
    // The face materials come before the material count in the file, so they can only be checked
    // now. With no materials, attribute 0 is still accepted.
    for (std::uint32_t attribute : mesh.attributes)
        if (attribute >= std::max<std::uint32_t>(materials, 1))
            r.Fail("a face has material " + std::to_string(attribute) + " of " + std::to_string(materials));
    container.materials.resize(r.Failed() ? 0 : materials);
    for (Material& material : container.materials) {
        material.diffuse = r.Color("the materials");
        material.ambient = r.Color("the materials");
        material.specular = r.Color("the materials");
        material.emissive = r.Color("the materials");
        material.power = r.Get<float>("the materials");
        material.textureFilename = r.String("the texture name length");
    }
    if (!r.Bool("the skin flag") || r.Failed()) return container;
    SkinInfo& skin = container.skin.emplace();
    // 4 bytes of name length, 64 of matrix and 4 of weight count: a bone takes at least 72 bytes.
    const std::uint32_t bones = r.Count("the bone count", limits.bones, 4 + 64 + 4);
    // Count also gives 0 when it fails, hence the test that tells a failure from a stored zero.
    if (!r.Failed() && bones == 0) r.Fail("a skin has no bones");
    skin.bones.resize(bones);
    for (Bone& bone : skin.bones) {
        bone.name = r.String("the bone name length");
        bone.offset = r.Matrix("the bone offsets");
        // Each influence takes 8 bytes, a vertex index and a weight, so this one check covers both
        // lists below.
        const std::uint32_t weights = r.Count("the weight count", limits.vertices, 8);
        if (r.Failed()) return container;
        bone.vertices.resize(weights);
        for (std::uint32_t& vertex : bone.vertices) {
            vertex = r.Get<std::uint32_t>("the bone vertices");
            if (vertex >= vertices)
                r.Fail("the bone \"" + bone.name + "\" refers to vertex " + std::to_string(vertex) + " of " +
                       std::to_string(vertices));
        }
        bone.weights.resize(weights);
        for (float& weight : bone.weights) weight = r.Get<float>("the bone weights");
    }
    return container;
}

// Reads one list of keys, each a time followed by its value. `valueBytes` must be the number of
// bytes `readValue` takes from the file, as the count is checked against it plus 4 for the time.
template <typename Key, typename ReadValue>
std::vector<Key> ReadKeys(Reader& r, const char* what, size_t valueBytes, ReadValue readValue) {
    const std::uint32_t count = r.Count(what, kMeshFileLimits.keys, 4 + valueBytes);
    std::vector<Key> keys(count);
    for (Key& key : keys) {
        key.time = r.Get<float>("the keys");
        key.value = readValue();
    }
    return keys;
}

MeshFileAnimation ReadAnimation(Reader& r) {
    MeshFileAnimation animation;
    animation.name = r.String("the animation set name length");
    animation.ticksPerSecond = r.Get<double>("the ticks per second");
    // An animated frame takes at least 16 bytes: its name's length and three key counts, all of
    // which may be zero.
    const std::uint32_t bones = r.Count("the animated frame count", kMeshFileLimits.frames, 4 + 12);
    animation.bones.resize(bones);
    for (BoneAnimation& bone : animation.bones) {
        bone.name = r.String("the animated frame name length");
        bone.scaleKeys = ReadKeys<ScaleKey>(r, "the scale key count", 12, [&] { return r.Vector("the keys"); });
        bone.rotationKeys = ReadKeys<RotationKey>(r, "the rotation key count", 16, [&] {
            Quaternion q;
            q.x = r.Get<float>("the keys");
            q.y = r.Get<float>("the keys");
            q.z = r.Get<float>("the keys");
            q.w = r.Get<float>("the keys");
            return q;
        });
        bone.translationKeys =
            ReadKeys<TranslationKey>(r, "the translation key count", 12, [&] { return r.Vector("the keys"); });
        // The list already has its full size, so stopping here leaves the remaining entries empty;
        // ParseMeshFile then discards the whole result.
        if (r.Failed()) break;
    }
    return animation;
}

}  // namespace

// The size is tested first so that memcmp never looks past the end of a short input.
bool HasMeshFileMagic(std::span<const std::byte> bytes) {
    return bytes.size() >= sizeof(kMeshFileMagic) && std::memcmp(bytes.data(), kMeshFileMagic, sizeof(kMeshFileMagic)) == 0;
}

// On failure `bytes` is left empty, because the data is checked before the writer is made. `why`
// may be null.
bool SerializeMeshFile(const MeshFileData& data, std::vector<std::byte>* bytes, std::string* why) {
    bytes->clear();
    if (std::string problem = Unwritable(data); !problem.empty()) {
        if (why) *why = problem;
        return false;
    }
    Writer w(bytes);
    for (char c : kMeshFileMagic) w.Put(c);
    w.Put(kMeshFileVersion);
    w.Count(data.frames.size());
    for (const MeshFileFrame& frame : data.frames) {
        w.String(frame.name);
        w.Put(frame.parent);
        w.Matrix(frame.transform);
        w.Bool(frame.container.has_value());
        if (frame.container) WriteContainer(w, *frame.container);
    }
    w.Count(data.animations.size());
    for (const MeshFileAnimation& animation : data.animations) {
        w.String(animation.name);
        w.Put(animation.ticksPerSecond);
        w.Count(animation.bones.size());
        for (const BoneAnimation& bone : animation.bones) {
            w.String(bone.name);
            w.Count(bone.scaleKeys.size());
            for (const ScaleKey& key : bone.scaleKeys) {
                w.Put(key.time);
                w.Vector(key.value);
            }
            w.Count(bone.rotationKeys.size());
            for (const RotationKey& key : bone.rotationKeys) {
                // Time first, then x, y, z, w: 20 bytes a key, in the order the reader takes them.
                for (float part : {key.time, key.value.x, key.value.y, key.value.z, key.value.w}) w.Put(part);
            }
            w.Count(bone.translationKeys.size());
            for (const TranslationKey& key : bone.translationKeys) {
                w.Put(key.time);
                w.Vector(key.value);
            }
        }
    }
    return true;
}

// All or nothing: on failure *data is empty again, even if frames had already been read. The input
// must be exactly one file, with no bytes left over.
bool ParseMeshFile(std::span<const std::byte> bytes, MeshFileData* data, std::string* why) {
    *data = {};
    auto fail = [&](const std::string& reason) {
        *data = {};
        if (why) *why = reason;
        return false;
    };
    if (!HasMeshFileMagic(bytes)) return fail("not a .mesh file (its first bytes are not the format's mark)");
    // The reader starts behind the mark, so the byte offsets in its reasons count from there.
    Reader r(bytes.subspan(sizeof(kMeshFileMagic)));
    const std::uint32_t version = r.Get<std::uint32_t>("the version");
    // The version is settled before anything else is read, as the layout of the rest depends on
    // it. If the version itself is cut off, the reader has failed and the steps below do nothing
    // until the final test.
    if (!r.Failed() && version != kMeshFileVersion)
        return fail("version " + std::to_string(version) + " of the format, this program reads version " +
                    std::to_string(kMeshFileVersion));
    // 73 bytes at least for a frame: 4 of name length, 4 of parent, 64 of matrix and 1 for the
    // mesh flag.
    const std::uint32_t frames = r.Count("the frame count", kMeshFileLimits.frames, 4 + 4 + 64 + 1);
    if (!r.Failed() && frames == 0) r.Fail("the file has no frame");
    for (std::uint32_t f = 0; f < frames && !r.Failed(); ++f) {
        MeshFileFrame& frame = data->frames.emplace_back();
        frame.name = r.String("the frame name length");
        frame.parent = r.Get<std::uint32_t>("the frame parent");
        // An earlier parent rules out cycles and lets the frames be linked in a single pass, since
        // each parent exists by the time its child is made.
        if (!r.Failed() && (f == 0 ? frame.parent != kNoParentFrame : frame.parent >= f))
            r.Fail("frame " + std::to_string(f) + " has parent " + std::to_string(frame.parent) +
                   (f == 0 ? " (the first frame is the root)" : " (a parent comes before its children)"));
        frame.transform = r.Matrix("the frame matrices");
        if (r.Bool("the mesh flag") && !r.Failed()) frame.container = ReadContainer(r);
    }
    // 16 bytes at least for a set: the name's length, the ticks per second as a double, and the
    // count of animated frames.
    const std::uint32_t animations = r.Count("the animation set count", kMeshFileLimits.animations, 4 + 8 + 4);
    for (std::uint32_t a = 0; a < animations && !r.Failed(); ++a) data->animations.push_back(ReadAnimation(r));
    if (!r.Failed() && !r.AtEnd()) r.Fail("the data ends before the file does");
    if (r.Failed()) return fail(r.Why());
    return true;
}

// The bytes are made in full before the file is opened, so data that cannot be written leaves an
// existing file untouched.
bool WriteMeshFile(const std::string& path, const MeshFileData& data, std::string* error) {
    std::vector<std::byte> bytes;
    std::string why;
    if (!SerializeMeshFile(data, &bytes, &why)) {
        if (error) *error = why;
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Stream errors stick, so this one test covers opening, writing and the flush done by close,
    // which is why it comes after it.
    if (!out) {
        if (error) *error = "the file cannot be written";
        return false;
    }
    return true;
}

// *data is emptied first and stays empty on each failure; `error` may be null.
bool ReadMeshFile(const std::string& path, MeshFileData* data, std::string* error) {
    *data = {};
    std::error_code ignored;
    // On some platforms a directory can be opened as a stream, so it is turned away here. A path
    // that does not exist passes on to the open below, which gives the clearer reason.
    if (std::filesystem::exists(path, ignored) && !std::filesystem::is_regular_file(path, ignored)) {
        if (error) *error = "not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        if (error) *error = "the file cannot be opened";
        return false;
    }
    // The stream was opened at its end, so its position is the file's size; -1 means that it could
    // not be told.
    const std::streamoff size = in.tellg();
    if (size < 0) {
        if (error) *error = "the file cannot be read";
        return false;
    }
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (static_cast<std::uint64_t>(size) > kMeshFileLimits.fileBytes) {
        if (error) *error = "the file is larger than a mesh file may be";
        return false;
    }
    std::vector<std::byte> bytes(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    // A read that comes up short sets the fail state, for instance if the file shrank after it was
    // measured. An empty file passes here and is refused by the check of the mark.
    if (!in) {
        if (error) *error = "the file cannot be read";
        return false;
    }
    std::string why;
    if (!ParseMeshFile(bytes, data, &why)) {
        if (error) *error = why;
        return false;
    }
    return true;
}

}  // namespace astar::front::anim
