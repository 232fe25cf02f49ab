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
// Skinning11 and Skinning20: the animated character's techniques go here.
// Both skin with the matrix palette amPalette[MATRIX_PALETTE_SIZE_DEFAULT]
// (blend weights at location 3, palette indices at location 4, CurNumBones
// influences per vertex), then light and texture like RenderScene.
// Skinning11 serves devices below vertex shader 2.0, Skinning20 the others.
