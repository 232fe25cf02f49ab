// Troupe.fx: the demo's effects, in the renderer's effect format (see
// front/render/effect_source.h): @directives, GLSL 330 core in between.
//
// Parameters, set by name by the program:
//   g_mWorld      mat4       object to world
//   g_mViewProj   mat4       world to clip space (set by the renderer in GL form)
//   g_txScene     sampler2D  the object's texture
//   lhtDir        vec4       direction towards the light in xyz (the reverse
//                            of the camera's forward axis), w = 1
//   amPalette     mat4[]     skinning matrix palette (character techniques)
//   CurNumBones   int        bone influences per vertex (character techniques)
//   MATRIX_PALETTE_SIZE      integer read by the program: palette size
// Matrices are row-vector matrices handed over as stored: write M * v.
// Vertex attributes: location 0 position, 1 normal, 2 texture coordinate,
// 3 blend weights, 4 blend indices.

@default MATRIX_PALETTE_SIZE_DEFAULT 35
@int MATRIX_PALETTE_SIZE MATRIX_PALETTE_SIZE_DEFAULT

@common
uniform mat4 g_mWorld;
uniform mat4 g_mViewProj;
uniform vec4 lhtDir;
uniform sampler2D g_txScene;
uniform mat4 amPalette[MATRIX_PALETTE_SIZE_DEFAULT];
uniform int CurNumBones;

// White light: an ambient part everywhere, a directional part along lhtDir.
const vec3 kAmbient = vec3(0.55);
const vec3 kDiffuse = vec3(0.5);

vec3 Lighting(vec3 worldNormal) {
    float facing = max(dot(normalize(worldNormal), normalize(lhtDir.xyz)), 0.0);
    return min(kAmbient + kDiffuse * facing, vec3(1.0));
}

// ---------------------------------------------------------------------------
// RenderScene: a textured, lit surface (the floor).
@technique RenderScene
@pass P0
@vertex
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;
out vec3 vLight;
out vec2 vTexCoord;
// The floor is flat, so its light is the same at every vertex: lit per
// vertex, the software renderer saves the work at every pixel.
void main() {
    vec4 world = g_mWorld * vec4(inPosition, 1.0);
    gl_Position = g_mViewProj * world;
    vLight = Lighting(mat3(g_mWorld) * inNormal);
    vTexCoord = inTexCoord;
}
@fragment
in vec3 vLight;
in vec2 vTexCoord;
out vec4 outColor;
void main() {
    outColor = vec4(texture(g_txScene, vTexCoord).rgb * vLight, 1.0);
}
@end

// ---------------------------------------------------------------------------
// Skinning11 and Skinning20: the animated character, skinned with the matrix
// palette. Palette slot i holds bone offset x bone frame (the world matrix
// included) for the bone group being drawn; a vertex names up to four slots
// (blend indices, whole numbers 0..255) with weights, largest first.
// CurNumBones is the number of influences that keep their own weight, one
// less than the most bones on a face of the mesh: the next influence takes
// 1 - the sum of those, so the weights always add up to one and the unused
// slots after it (weight 0) cost nothing.
//
// The two skin alike and differ only in where they light:
//   Skinning20  the normal goes to the fragment stage, lit per pixel (as the
//               floor is);
//   Skinning11  the simpler variant for small vertex stages: lit once per
//               vertex, the colour interpolated across the face.
// The program takes Skinning11 for a vertex shader version below 2.0.

@common
// Skins the bind-pose point and normal of one vertex: the palette matrices
// it names are blended first, and the blend transforms the point and the
// normal once (the same sum as transforming by each matrix and blending
// the results, with fewer operations in a vertex stage that a software
// renderer runs on its main thread).
void SkinVertex(vec3 position, vec3 normal, vec4 weights, vec4 indices, out vec3 worldPosition,
                out vec3 worldNormal) {
    int influences = clamp(CurNumBones, 0, 3);
    float rest = 1.0;
    mat4 blended = mat4(0.0);
    for (int k = 0; k <= influences; ++k) {
        float weight = k < influences ? weights[k] : rest;
        rest -= weight;
        blended += weight * amPalette[clamp(int(indices[k] + 0.5), 0, MATRIX_PALETTE_SIZE_DEFAULT - 1)];
    }
    worldPosition = (blended * vec4(position, 1.0)).xyz;
    worldNormal = mat3(blended) * normal;
}
@end

@technique Skinning11
@pass P0
@vertex
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;
layout(location = 3) in vec4 inBlendWeights;
layout(location = 4) in vec4 inBlendIndices;
out vec3 vLight;
out vec2 vTexCoord;
void main() {
    vec3 world;
    vec3 normal;
    SkinVertex(inPosition, inNormal, inBlendWeights, inBlendIndices, world, normal);
    gl_Position = g_mViewProj * vec4(world, 1.0);
    vLight = Lighting(normal);
    vTexCoord = inTexCoord;
}
@fragment
in vec3 vLight;
in vec2 vTexCoord;
out vec4 outColor;
void main() {
    outColor = vec4(texture(g_txScene, vTexCoord).rgb * vLight, 1.0);
}
@end

@technique Skinning20
@pass P0
@vertex
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;
layout(location = 3) in vec4 inBlendWeights;
layout(location = 4) in vec4 inBlendIndices;
out vec3 vNormal;
out vec2 vTexCoord;
void main() {
    vec3 world;
    SkinVertex(inPosition, inNormal, inBlendWeights, inBlendIndices, world, vNormal);
    gl_Position = g_mViewProj * vec4(world, 1.0);
    vTexCoord = inTexCoord;
}
@fragment
in vec3 vNormal;
in vec2 vTexCoord;
out vec4 outColor;
void main() {
    outColor = vec4(texture(g_txScene, vTexCoord).rgb * Lighting(vNormal), 1.0);
}
@end
