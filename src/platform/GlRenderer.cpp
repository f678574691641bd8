/*
 * Draws a RenderFrame with OpenGL 3.3. Init loads the font, links the programs and creates the
 * shared buffers; Draw then runs the passes in a fixed order. Meshes are sorted into batches whose
 * instance records fill one uniform buffer, while Upload keeps replicated vertex copies on the GPU
 * between frames. Shadows and particles share an instanced quad; texts and user interface are
 * gathered as flat triangles and flushed in one call per pass. The passes share GL state and
 * partly build on what the one before left. The GL context must be current throughout, destruction
 * included.
 */
#include "platform/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/GlyphAtlas.h"

namespace burrow::platform {
namespace {

// ---- shaders ---------------------------------------------------------------------------------------

constexpr const char* kHeader = "#version 330 core\n";

// Instances come in batches: the mesh is stored kBatchCapacity times over, each copy's vertices tagged with
// their slot, and the slot picks the instance's record from a uniform block. A software rasteriser then
// sees one long draw instead of one pipeline run per instance.
constexpr int kBatchCapacity = 128;
// Must equal kStride in the vertex shader, which finds slot n's record at vector n * 6; with MORPH
// the stride is 8.
constexpr int kInstanceVec4s = 6;  // model rows 0-2, colour, rim (min, max, strength, unlit), rim colour
// Meshes with blend shapes (the crowd's figures) carry their shapes' offsets per vertex and two more records
// per instance, the weights; so fewer of them fit a batch.
constexpr int kMorphVec4s = kInstanceVec4s + 2;
constexpr int kMorphBatchCapacity = 96;
// The first of eight consecutive attribute locations, 5 to 12, as the shader's layout declares
// them for aShape0 to aShape7.
constexpr int kMorphFirstLocation = 5;
// Link places this between the version line and the shader body, so one source gives both the
// plain and the shaping program.
constexpr const char* kMorphDefines = "#define MORPH 1\n";
// Both variants unpack the instance from its slot, place the vertex in the world and light it
// there. The slot arrives as a float, so 0.5 is added before the cut to an integer. A mirroring
// model matrix has a negative determinant, and `flip` turns the normal back outwards. The rim span
// is kept at 1e-4 or more, so equal limits do not divide by zero.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec4 aPositionSlot;  // w: which of the batch's instances the vertex belongs to
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aColor;  // meshes without colours leave it at white
#ifdef MORPH
layout(location = 5) in vec3 aShape0;
layout(location = 6) in vec3 aShape1;
layout(location = 7) in vec3 aShape2;
layout(location = 8) in vec3 aShape3;
layout(location = 9) in vec3 aShape4;
layout(location = 10) in vec3 aShape5;
layout(location = 11) in vec3 aShape6;
layout(location = 12) in vec3 aShape7;
const int kStride = 8;
#else
const int kStride = 6;
#endif
layout(std140) uniform Instances { vec4 uInstance[768]; };
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
// Light is worked out per corner, where low-poly faces come out as they would per pixel for a fraction of the
// cost on a software rasteriser. The rim and the fog need the way to the eye per pixel (the ground's triangles
// are large), but its parts that are linear across a face are interpolated, so a pixel only normalises.
// Each varying costs the rasteriser work per triangle, so the rim's ramp is folded into three of them.
out vec4 vColor;  // lit colour, alpha
out vec4 vToEye;  // from the surface to the eye; the normal's dot product with that, over the rim's span
// Per instance, so the same at every corner: not interpolated across the triangle.
flat out vec4 vRim;  // rim colour times its strength (black for unlit meshes); (1 - rim min) over the span
void main() {
  int base = int(aPositionSlot.w + 0.5) * kStride;
  vec4 r0 = uInstance[base];
  vec4 r1 = uInstance[base + 1];
  vec4 r2 = uInstance[base + 2];
#ifdef MORPH
  vec4 w0 = uInstance[base + 6];
  vec4 w1 = uInstance[base + 7];
  vec3 shaped = aPositionSlot.xyz + aShape0 * w0.x + aShape1 * w0.y + aShape2 * w0.z + aShape3 * w0.w + aShape4 * w1.x +
                aShape5 * w1.y + aShape6 * w1.z + aShape7 * w1.w;
  vec4 p = vec4(shaped, 1.0);
#else
  vec4 p = vec4(aPositionSlot.xyz, 1.0);
#endif
  vec3 world = vec3(dot(r0, p), dot(r1, p), dot(r2, p));
  // The cofactor matrix is the inverse transpose up to a scale, which normalising removes.
  vec3 c0 = vec3(r0.x, r1.x, r2.x);
  vec3 c1 = vec3(r0.y, r1.y, r2.y);
  vec3 c2 = vec3(r0.z, r1.z, r2.z);
  vec3 x12 = cross(c1, c2);
  float flip = dot(c0, x12) < 0.0 ? -1.0 : 1.0;
  vec3 n = normalize(flip * (mat3(x12, cross(c2, c0), cross(c0, c1)) * aNormal));
  vec4 colour = aColor * uInstance[base + 3];
  vec4 rim = uInstance[base + 4];  // min, max, strength, unlit
  vec3 toEye = uCameraPosition - world;
  bool unlit = rim.w > 0.5;
  if (!unlit) {
    float diffuse = max(dot(n, uToLight), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    colour.rgb *= ambient + uLightColor * diffuse;
  }
  float inverseSpan = 1.0 / max(rim.y - rim.x, 1e-4);
  vColor = colour;
  vToEye = vec4(toEye, dot(n, toEye) * inverseSpan);
  vRim = vec4(unlit ? vec3(0.0) : uInstance[base + 5].rgb * rim.z, (1.0 - rim.x) * inverseSpan);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Finishes the rim and the fog per pixel. The rim's place on its ramp is ((1 - n.v) - min) / (max
// - min): with min 0.5, max 1 and a dot product of 0.2 it is 0.6, which the smoothing polynomial
// turns into 0.648. squared * inverseDistance is the plain distance to the eye, so one inverse
// square root serves both effects. The floor of 1e-8 keeps it finite at the eye itself.
constexpr const char* kLitFragment = R"(
precision mediump float;
in vec4 vColor;
in vec4 vToEye;
flat in vec4 vRim;
uniform vec3 uFogColor;
uniform vec2 uFog;  // fog start, 1 / (far - fog start)
out vec4 fragColor;
void main() {
  float squared = max(dot(vToEye.xyz, vToEye.xyz), 1e-8);
  float inverseDistance = inversesqrt(squared);
  // Where the rim and the fog are along their ramps.
  vec2 t = clamp(vec2(vRim.w - max(vToEye.w * inverseDistance, 0.0), (squared * inverseDistance - uFog.x) * uFog.y),
                 0.0, 1.0);
  vec2 ramp = t * t * (3.0 - 2.0 * t);
  fragColor = vec4(mix(vColor.rgb + vRim.rgb * ramp.x, uFogColor, ramp.y), vColor.w);
}
)";

// Covers the screen with one triangle made from the vertex number alone: ids 0, 1 and 2 give
// (-1,-1), (3,-1) and (-1,3), and the parts outside are clipped. Depth comes out as exactly 1, the
// cleared value, so the pass needs the less-or-equal test to show where nothing was drawn.
constexpr const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
out vec2 vNdc;
out vec4 vFar;  // the far-plane point under the pixel before its division, which is linear across the screen
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  vFar = uInverseViewProjection * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
precision mediump float;
in vec2 vNdc;
in vec4 vFar;
uniform vec3 uCameraPosition;
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform int uHasCamera;
out vec4 fragColor;
void main() {
  float up;
  if (uHasCamera == 1) {
    vec3 dir = normalize(vFar.xyz / vFar.w - uCameraPosition);
    up = dir.y;
  } else {
    up = vNdc.y * 0.5 + 0.5;
  }
  float t = smoothstep(-0.02, 0.35, up);
  fragColor = vec4(mix(uHorizon.rgb, uTop.rgb, t), 1.0);
}
)";

// Lays the quad flat in the world's x-z plane. Corners run from -1 to 1, so the radius is used as
// it is.
constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCenterRadius;
layout(location = 2) in float iOpacity;
uniform mat4 uViewProjection;
out vec2 vLocal;
out float vOpacity;
void main() {
  vLocal = aCorner;
  vOpacity = iOpacity;
  vec3 p = iCenterRadius.xyz + vec3(aCorner.x, 0.0, aCorner.y) * iCenterRadius.w;
  gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

// Full opacity up to 0.35 of the radius, then a smooth fall to nothing at the rim; halfway, at
// 0.675, half is left. The quad's corners lie beyond 1 and stay invisible.
constexpr const char* kShadowFragment = R"(
precision mediump float;
in vec2 vLocal;
in float vOpacity;
out vec4 fragColor;
void main() {
  float r = length(vLocal);
  float a = (1.0 - smoothstep(0.35, 1.0, r)) * vOpacity;
  fragColor = vec4(0.08, 0.05, 0.03, a);
}
)";

// Spans the quad along the camera's own axes so that it faces the viewer. Corners run from -1 to
// 1, hence the half: iPositionSize.w is the full width, not a radius.
constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vLocal;
out vec4 vColor;
void main() {
  vLocal = aCorner;
  vColor = iColor;
  vec3 p = iPositionSize.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * (iPositionSize.w * 0.5);
  gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

// A disc that is solid up to 0.6 of its radius and fades out by the rim, which hides the quad's
// corners.
constexpr const char* kParticleFragment = R"(
precision mediump float;
in vec2 vLocal;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float a = 1.0 - smoothstep(0.6, 1.0, length(vLocal));
  fragColor = vec4(vColor.rgb, vColor.w * a);
}
)";

// World texts and the user interface share one shader: mode 0 plain colour, 1 distance-field text,
// 2 circle, 3 rounded rectangle.
constexpr const char* kFlatVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
void main() {
  vUv = aUv;
  vColor = aColor;
  vShape = aShape;
  gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

// The mode is rounded because it arrives as an interpolated float. Modes 3 and 4 work in the
// rectangle's own units: for 100 by 40 with radius 10, the middle of the right edge gives p = (10,
// -10) and d = 0, so half coverage. Mode 4 adds the inner term so that d keeps falling towards the
// centre, -20 there instead of -10, and keeps only the band down to -thickness; here 40 * 0.05 is
// raised to 2.5. fwidth ties the soft edge of modes 1 and 2 to the pixel size.
constexpr const char* kFlatFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  float a = 1.0;
  int mode = int(vShape.x + 0.5);
  if (mode == 1) {
    float d = texture(uAtlas, vUv).x;
    float w = max(fwidth(d) * 0.75, 0.02);
    a = smoothstep(0.5 - w, 0.5 + w, d);
  } else if (mode == 2) {
    vec2 p = (vUv - 0.5) * 2.0;
    float r = length(p);
    float w = max(fwidth(r), 1e-3);
    a = 1.0 - smoothstep(1.0 - w, 1.0, r);
  } else if (mode == 3) {
    vec2 size = vShape.yz;
    float radius = vShape.w;
    vec2 p = abs((vUv - 0.5) * size) - (size * 0.5 - vec2(radius));
    float d = length(max(p, 0.0)) - radius;
    a = 1.0 - smoothstep(-0.75, 0.75, d);
  } else if (mode == 4) {
    // The rounded rectangle's rim only, a few pixels thick.
    vec2 size = vShape.yz;
    float radius = vShape.w;
    float thickness = clamp(min(size.x, size.y) * 0.05, 2.5, 7.0);
    vec2 p = abs((vUv - 0.5) * size) - (size * 0.5 - vec2(radius));
    float d = length(max(p, 0.0)) + min(max(p.x, p.y), 0.0) - radius;
    a = (1.0 - smoothstep(-0.75, 0.75, d)) * smoothstep(-thickness - 0.75, -thickness + 0.75, d);
  }
  fragColor = vec4(vColor.rgb, vColor.w * a);
}
)";

// Joins three strings into one source. The header has to stay first, because GLSL accepts a
// #version line only ahead of all other code. Returns 0 on failure with the compiler's log in
// `error`, and then leaves no shader object behind.
GLuint Compile(GLenum kind, const char* defines, const char* body, std::string* error) {
  GLuint shader = glCreateShader(kind);
  const char* sources[] = {kHeader, defines, body};
  glShaderSource(shader, 3, sources, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    if (error) *error = std::string("shader compile failed: ") + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Returns the linked program or 0; the caller owns it. The defines go to both stages.
GLuint Link(const char* vertex, const char* fragment, std::string* error, const char* defines = "") {
  GLuint vs = Compile(GL_VERTEX_SHADER, defines, vertex, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, defines, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // The program still holds the shaders, so this only marks them: GL frees them together with the
  // program, and no one has to remember them.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    if (error) *error = std::string("shader link failed: ") + log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// One instance's record in the uniform block.
struct LitInstance {
  // Row by row, so the shader gets each world coordinate from one dot product. The fourth row of
  // an affine matrix is always (0, 0, 0, 1) and is not sent.
  float rows[12];  // the model matrix's first three rows
  float color[4];
  float rim[4];  // min, max, strength, unlit flag
  float rimColor[4];
};
// The C++ record, the batch capacities and the shader's array depend on one another: 128 * 6 and
// 96 * 8 both make 768 vectors. Changing one of these numbers means changing the others and the
// array size written in kLitVertex.
static_assert(sizeof(LitInstance) == kInstanceVec4s * 4 * sizeof(float), "instance layout must stay packed");
static_assert(kBatchCapacity * kInstanceVec4s == 768, "the shader's uniform array holds one full batch");
static_assert(kMorphBatchCapacity * kMorphVec4s == 768, "a full batch of shaped meshes fills the array too");
static_assert(kMaxMorphShapes == 8, "the shaped vertex shader mixes eight shapes");
// 12288 bytes, below the 16384 that OpenGL guarantees for a uniform block.
constexpr size_t kBlockBytes = 768 * 4 * sizeof(float);  // one batch's records, whatever their kind

// Thirteen floats, matching the flat shader's attributes 0 to 3. w, h and radius matter only to
// the rounded shapes, and u, v runs over the atlas for text but from 0 to 1 across a quad.
struct FlatVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
  float mode, w, h, radius;
};

// A sub-mesh stored `copies` times, each copy's vertices carrying its slot.
struct GpuBatchMesh {
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ibo = 0;
  uint64_t version = 0;
  // How many instances one draw can show at most; asking for more makes Upload build the buffers
  // again.
  int copies = 0;
  bool colors = false;  // has a colour per vertex; without, the shader reads white
  uint64_t lastUsedFrame = 0;
};

// Each index range of a mesh is stored on its own, since Upload keeps only the vertices that range
// reaches. The version is not part of the key, so a changed mesh refills its old buffers instead
// of adding new ones.
struct BatchKey {
  uint64_t mesh = 0;
  uint32_t indexStart = 0, indexCount = 0;
  bool morph = false;  // stored with its blend shapes, drawn by the shaping program
  friend bool operator==(const BatchKey&, const BatchKey&) = default;
};
struct BatchKeyHash {
  size_t operator()(const BatchKey& k) const {
    return std::hash<uint64_t>()(k.mesh * 1000003u ^ (uint64_t{k.indexStart} << 32) ^ k.indexCount ^
                                 (k.morph ? 0x9e3779b97f4a7c15ull : 0));
  }
};

bool IsMorph(const MeshDraw& d) { return d.mesh.morphShapes > 0; }

// A run of instances of one sub-mesh, with its records at `offset` in the uniform buffer.
struct Batch {
  // The draw that opened the batch. It stands for the mesh and range of them all, and in opaque
  // batches it also has the smallest depth.
  uint32_t draw = 0;  // index into the frame's meshes
  uint32_t count = 0;
  size_t offset = 0;  // bytes
  bool morph = false;
};

// Big meshes get fewer stored copies so a batch stays around 32k vertices.
int MaxCopies(uint32_t vertexCount, bool morph) {
  // Divides 32768 by the mesh's vertex count: 500 vertices give 65 copies, 100 would give 327 and
  // are held to the batch capacity, and 40000 still get 1. The inner clamp also avoids a division
  // by zero. DrawLit and Upload must use this same limit, or a batch could ask for copies that are
  // not stored.
  return std::clamp(32768 / static_cast<int>(std::clamp<uint32_t>(vertexCount, 1u, 32768u)), 1,
                    morph ? kMorphBatchCapacity : kBatchCapacity);
}

// Expects n of at least 1. Rounding up (5 gives 8) lets a group grow by a few instances without a
// new upload each time.
int NextPowerOfTwo(int n) {
  int p = 1;
  while (p < n) p <<= 1;
  return p;
}

}  // namespace

// Holds the GL objects, the mesh cache and the working lists of one renderer. Object names stay 0
// until Init creates them, and GL ignores 0 when deleting, so a half-finished Init can still be
// cleaned up.
struct GlRenderer::Impl {
  GLuint litProgram = 0, morphProgram = 0, skyProgram = 0, shadowProgram = 0, particleProgram = 0, flatProgram = 0;
  GLuint emptyVao = 0;
  GLuint instanceBuffer = 0;  // uniform buffer of this frame's instance records
  // A placeholder until Init asks the driver; in bytes.
  GLint uniformAlignment = 256;
  GLuint quadVao = 0, quadVbo = 0, quadInstanceBuffer = 0;
  GLuint flatVao = 0, flatVbo = 0;
  GLuint atlasTexture = 0;
  GlyphAtlas font;
  // Filled by Upload and thinned out by EvictUnused; the destructor deletes the buffers that are
  // left.
  std::unordered_map<BatchKey, GpuBatchMesh, BatchKeyHash> meshes;
  // Counts Draw calls. The cache compares it with lastUsedFrame, so ages are measured in frames
  // and not in time.
  uint64_t frame = 0;

  // Scratch kept between frames so steady frames allocate nothing.
  std::vector<uint32_t> opaqueOrder, blendedOrder;
  // Written only for the meshes that DrawLit accepts, so read it only through indices from the two
  // order lists.
  std::vector<float> depths;  // along the view, per frame mesh
  std::vector<float> records;  // instance records laid out batch by batch, each batch at an aligned offset
  std::vector<uint32_t> batchOrder;  // the order opaque batches are drawn in
  std::vector<Batch> batches;
  std::vector<float> quadInstances;
  // Shared by world texts and user interface; FlushFlat empties it, so one pass must be flushed
  // before the next begins to add.
  std::vector<FlatVertex> flatVertices;
  std::vector<GlyphQuad> glyphs;
  std::vector<float> interleaved;  // vertex upload staging (posed stickmen re-upload every frame)
  std::vector<uint32_t> replicatedIndices;

  // Uniform locations, looked up once after linking rather than by name every frame.
  struct LitUniforms {
    GLint viewProjection, cameraPosition, toLight, lightColor, ambientSky, ambientGround, fogColor, fog;
  };
  LitUniforms litUniforms{}, morphUniforms{};
  struct {
    GLint inverseViewProjection, cameraPosition, top, horizon, hasCamera;
  } skyUniforms{};
  struct {
    GLint viewProjection, cameraRight, cameraUp;
  } particleUniforms{};
  GLint shadowViewProjection = -1, flatTransform = -1;

  void FindUniforms();
  GpuBatchMesh& Upload(const MeshDraw& draw, int copiesWanted);
  void DrawLit(const RenderFrame& frame, RenderStats& stats);
  void DrawSky(const RenderFrame& frame, RenderStats& stats);
  void DrawQuads(const RenderFrame& frame, RenderStats& stats);
  void DrawWorldTexts(const RenderFrame& frame, RenderStats& stats);
  void DrawUi(const RenderFrame& frame, int width, int height, RenderStats& stats);
  void AppendText(std::string_view text, float x, float baseline, float lineHeight, TextHAlign align, float z,
                  const glm::vec4& color, const glm::mat4* model);
  void AppendQuad(const glm::vec2 corners[4], const glm::vec4& color, float mode, float w, float h, float radius);
  void FlushFlat(const glm::mat4& transform, RenderStats& stats);
  void EvictUnused();
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
  // The lit program is the first GL object Init makes, so without it there is nothing to delete
  // and no GL call is made.
  if (!impl_ || !impl_->litProgram) return;
  Impl& m = *impl_;
  for (auto& [id, mesh] : m.meshes) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vbo);
    glDeleteBuffers(1, &mesh.ibo);
  }
  GLuint buffers[] = {m.instanceBuffer, m.quadVbo, m.quadInstanceBuffer, m.flatVbo};
  glDeleteBuffers(4, buffers);
  GLuint arrays[] = {m.emptyVao, m.quadVao, m.flatVao};
  glDeleteVertexArrays(3, arrays);
  glDeleteTextures(1, &m.atlasTexture);
  for (GLuint p : {m.litProgram, m.morphProgram, m.skyProgram, m.shadowProgram, m.particleProgram, m.flatProgram})
    glDeleteProgram(p);
}

const GlyphAtlas& GlRenderer::Font() const { return impl_->font; }

// Call once, with the context current, before the first Draw. The version check and the font come
// first, so those failures leave no GL objects behind.
bool GlRenderer::Init(const std::string& fontPath, std::string* error) {
  Impl& m = *impl_;
  // epoxy reports the version as major * 10 + minor, so 33 is OpenGL 3.3.
  if (epoxy_gl_version() < 33) {
    if (error) *error = "OpenGL 3.3 is needed, this context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                        std::to_string(epoxy_gl_version() % 10);
    return false;
  }
  if (!m.font.Load(fontPath, error)) return false;
  m.litProgram = Link(kLitVertex, kLitFragment, error);
  // Each link runs only if the one before worked. A program in the last variable therefore proves
  // all six, and `error` keeps the message of the first failure instead of a later one.
  m.morphProgram = m.litProgram ? Link(kLitVertex, kLitFragment, error, kMorphDefines) : 0;
  m.skyProgram = m.morphProgram ? Link(kSkyVertex, kSkyFragment, error) : 0;
  m.shadowProgram = m.skyProgram ? Link(kShadowVertex, kShadowFragment, error) : 0;
  m.particleProgram = m.shadowProgram ? Link(kParticleVertex, kParticleFragment, error) : 0;
  m.flatProgram = m.particleProgram ? Link(kFlatVertex, kFlatFragment, error) : 0;
  if (!m.flatProgram) return false;
  m.FindUniforms();

  glGenVertexArrays(1, &m.emptyVao);
  glGenBuffers(1, &m.instanceBuffer);
  // Both programs read their records from binding point 0, where drawBatch binds the range of the
  // batch at hand.
  glUniformBlockBinding(m.litProgram, glGetUniformBlockIndex(m.litProgram, "Instances"), 0);
  glUniformBlockBinding(m.morphProgram, glGetUniformBlockIndex(m.morphProgram, "Instances"), 0);
  glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &m.uniformAlignment);
  // Offsets are later counted in floats with this as the divisor; 16 bytes keeps each batch start
  // on a whole vec4 and the divisor above zero.
  m.uniformAlignment = std::max(m.uniformAlignment, 16);

  // A unit quad (-1..1) shared by shadows and particles, with a per-instance buffer.
  const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glGenVertexArrays(1, &m.quadVao);
  glGenBuffers(1, &m.quadVbo);
  glGenBuffers(1, &m.quadInstanceBuffer);
  glBindVertexArray(m.quadVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.quadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // Only the corner attribute is fixed here. Shadows and particles pack their instances
  // differently, so DrawQuads sets attributes 1 and 2 before each use.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

  glGenVertexArrays(1, &m.flatVao);
  glGenBuffers(1, &m.flatVbo);
  glBindVertexArray(m.flatVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.flatVbo);
  // The offsets below tie the attributes to FlatVertex; a field added or moved there has to show
  // up here and in kFlatVertex.
  const auto stride = static_cast<GLsizei>(sizeof(FlatVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(FlatVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(FlatVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(FlatVertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(FlatVertex, mode)));
  glBindVertexArray(0);

  glGenTextures(1, &m.atlasTexture);
  glBindTexture(GL_TEXTURE_2D, m.atlasTexture);
  // The atlas has one byte per pixel, and GL by default expects rows to start at multiples of four
  // bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, m.font.Size(), m.font.Size(), 0, GL_RED, GL_UNSIGNED_BYTE,
               m.font.Pixels().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The comma expression fills in the message and then yields false, so an error returns false
  // with or without `error`.
  return glGetError() == GL_NO_ERROR || (error && (*error = "OpenGL reported an error during set-up", false));
}

// Needs all programs linked. A name the linker dropped gives -1, which the glUniform calls ignore
// without an error.
void GlRenderer::Impl::FindUniforms() {
  auto at = [](GLuint program, const char* name) { return glGetUniformLocation(program, name); };
  auto lit = [&](GLuint program) {
    return LitUniforms{at(program, "uViewProjection"), at(program, "uCameraPosition"), at(program, "uToLight"),
                       at(program, "uLightColor"),     at(program, "uAmbientSky"),     at(program, "uAmbientGround"),
                       at(program, "uFogColor"),       at(program, "uFog")};
  };
  litUniforms = lit(litProgram);
  morphUniforms = lit(morphProgram);
  skyUniforms = {at(skyProgram, "uInverseViewProjection"), at(skyProgram, "uCameraPosition"), at(skyProgram, "uTop"),
                 at(skyProgram, "uHorizon"), at(skyProgram, "uHasCamera")};
  particleUniforms = {at(particleProgram, "uViewProjection"), at(particleProgram, "uCameraRight"),
                      at(particleProgram, "uCameraUp")};
  shadowViewProjection = at(shadowProgram, "uViewProjection");
  flatTransform = at(flatProgram, "uTransform");
  // The atlas always sits on texture unit 0.
  glUseProgram(flatProgram);
  // glUniform1i writes to the program in use, which is why it is bound for a moment. The value
  // stays with the program, so no frame has to set it again.
  glUniform1i(at(flatProgram, "uAtlas"), 0);
  glUseProgram(0);
}

// Returns the stored copies of the draw's index range, building or refilling them when the mesh
// version changed or too few copies exist. The entry is marked as used first, so a cache hit also
// keeps it from eviction. The caller binds the vertex array itself, because a hit returns before
// any binding.
GpuBatchMesh& GlRenderer::Impl::Upload(const MeshDraw& draw, int copiesWanted) {
  const MeshView& view = draw.mesh;
  const bool morph = IsMorph(draw);
  GpuBatchMesh& gpu = meshes[BatchKey{view.id, draw.indexStart, draw.indexCount, morph}];
  gpu.lastUsedFrame = frame;
  const int capacity = morph ? kMorphBatchCapacity : kBatchCapacity;
  // Rounds the wish up to a power of two, then caps it by what the mesh may store: 3 instances get
  // 4 copies, and 65 of a 500-vertex mesh get 65 instead of 128. The result is never below a count
  // that DrawLit allowed.
  const int copies = std::min(MaxCopies(view.vertexCount, morph), NextPowerOfTwo(std::clamp(copiesWanted, 1, capacity)));
  // Spare copies do no harm, since the draw call's index count stops after the copies it needs.
  if (gpu.vao && gpu.version == view.version && gpu.copies >= copies) return gpu;
  // Per vertex: position and slot, normal, colour (only for meshes that have colours), then each blend shape's
  // offset. Every attribute left out is one fewer fetch per vertex for a software rasteriser.
  const uint32_t shapes = morph ? std::min<uint32_t>(view.morphShapes, kMaxMorphShapes) : 0;
  const bool colors = view.colors != nullptr;
  // Counted in floats: 4 for position and slot, 3 for the normal and 4 for a colour. A plain mesh
  // takes 7 per vertex; one with colours and eight shapes takes 11 + 24 = 35.
  const size_t shapesAt = colors ? 11 : 7;
  const size_t stride = shapesAt + 3 * size_t{shapes};
  if (!gpu.vao) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
  }
  // The index buffer binding and the attribute layout are recorded in the bound vertex array, so
  // this has to come before them.
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  // The layout is set again with every upload: a new version may have gained colours.
  const auto bytes = static_cast<GLsizei>(stride * sizeof(float));
  auto at = [](size_t floats) { return reinterpret_cast<const void*>(floats * sizeof(float)); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, bytes, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, bytes, at(4));
  if (colors) {
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, bytes, at(7));
  } else {
    glDisableVertexAttribArray(3);
  }
  gpu.colors = colors;
  // Shapes the mesh does not have read as the attribute's default, no offset.
  for (uint32_t k = 0; k < kMaxMorphShapes; ++k) {
    if (k < shapes) {
      glEnableVertexAttribArray(kMorphFirstLocation + k);
      glVertexAttribPointer(kMorphFirstLocation + k, 3, GL_FLOAT, GL_FALSE, bytes, at(shapesAt + 3 * size_t{k}));
    } else {
      glDisableVertexAttribArray(kMorphFirstLocation + k);
    }
  }
  // Only the vertices this range reaches are stored (a figure's arm is a few dozen of its hundreds).
  uint32_t low = UINT32_MAX, high = 0;
  for (uint32_t k = 0; k < draw.indexCount; ++k) {
    low = std::min(low, view.indices[draw.indexStart + k]);
    high = std::max(high, view.indices[draw.indexStart + k]);
  }
  // With no indices `low` stays above `high` and nothing is stored. Vertices between the two that
  // the range skips are stored all the same, which keeps the index shift a plain subtraction.
  const size_t vertices = low <= high ? size_t{high} - low + 1 : 0;
  interleaved.resize(vertices * stride * static_cast<size_t>(copies));
  // Fills copy 0 with slot 0. Meshes without normals get one that points straight up.
  for (size_t i = 0; i < vertices; ++i) {
    const size_t source = low + i;
    float* v = &interleaved[i * stride];
    std::copy_n(view.positions + source * 3, 3, v);
    v[3] = 0.f;
    if (view.normals) std::copy_n(view.normals + source * 3, 3, v + 4);
    else v[4] = 0.f, v[5] = 1.f, v[6] = 0.f;
    if (colors) std::copy_n(view.colors + source * 4, 4, v + 7);
    for (uint32_t k = 0; k < shapes; ++k) std::copy_n(view.morphDeltas[k] + source * 3, 3, v + shapesAt + 3 * size_t{k});
  }
  // The other copies are the first one again, with only the slot, the fourth float of each vertex,
  // changed.
  for (int c = 1; c < copies; ++c) {
    float* copy = &interleaved[vertices * stride * static_cast<size_t>(c)];
    std::copy_n(interleaved.data(), vertices * stride, copy);
    for (size_t i = 0; i < vertices; ++i) copy[i * stride + 3] = static_cast<float>(c);
  }
  replicatedIndices.resize(static_cast<size_t>(draw.indexCount) * static_cast<size_t>(copies));
  // Shifts each index to the start of the stored range and then to its copy: with low 100 and 24
  // vertices, index 103 in copy 2 becomes 3 + 48 = 51. Copies follow one another, so drawing the
  // first n * indexCount indices shows exactly the slots 0 to n - 1.
  for (int c = 0; c < copies; ++c)
    for (uint32_t k = 0; k < draw.indexCount; ++k)
      replicatedIndices[static_cast<size_t>(c) * draw.indexCount + k] =
          view.indices[draw.indexStart + k] - low + static_cast<uint32_t>(vertices * static_cast<size_t>(c));
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
               GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(replicatedIndices.size() * sizeof(uint32_t)),
               replicatedIndices.data(), GL_STATIC_DRAW);
  gpu.version = view.version;
  gpu.copies = copies;
  return gpu;
}

void GlRenderer::Impl::EvictUnused() {
  // Meshes not drawn for a few seconds (destroyed spline meshes, old morphs) give their buffers back.
  if (frame % 120 != 0) return;
  // Runs on every 120th frame and drops what has gone unused for more than 240, so an entry lives
  // on for 241 to 360 frames after its last draw.
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (frame - it->second.lastUsedFrame > 240) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      // erase returns the next entry, as the old iterator is no longer valid afterwards.
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
}

// Renders into the framebuffer that is bound, with width and height in pixels, and leaves showing
// the picture to the caller. The statistics cover this one frame.
void GlRenderer::Draw(const RenderFrame& frame, int width, int height) {
  Impl& m = *impl_;
  stats_ = {};
  ++m.frame;
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  // glClear obeys the depth mask, so a mask left off would keep the old depths.
  glDepthMask(GL_TRUE);
  glClearColor(frame.camera.skyHorizon.x, frame.camera.skyHorizon.y, frame.camera.skyHorizon.z, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Without a camera there is no way to project meshes, shadows, particles or world texts, so such
  // a frame gets only a screen-high sky and the user interface.
  if (frame.hasCamera) {
    // 1. opaque meshes, instanced; 2. the sky where they left the background; 3. shadows and particles;
    // 4. blended meshes; 5. world texts
    m.DrawLit(frame, stats_);
    m.DrawWorldTexts(frame, stats_);
  } else {
    m.DrawSky(frame, stats_);
  }
  // 6. the user interface on top
  m.DrawUi(frame, width, height, stats_);
  glBindVertexArray(0);
  m.EvictUnused();
}

// Runs from inside DrawLit when there is a camera and straight from Draw when there is none. It
// leaves depth writes on and the depth comparison at GL_LESS, as the passes after it expect, but
// blending and culling off.
void GlRenderer::Impl::DrawSky(const RenderFrame& frame, RenderStats& stats) {
  // With a camera the sky comes after the opaque meshes and fills only what they left at the far plane, so a
  // software rasteriser shades each covered pixel once.
  if (frame.hasCamera) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(skyProgram);
  const glm::mat4 inverseViewProjection = glm::inverse(frame.camera.projection * frame.camera.view);
  glUniformMatrix4fv(skyUniforms.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverseViewProjection));
  glUniform3fv(skyUniforms.cameraPosition, 1, glm::value_ptr(frame.camera.position));
  glUniform4fv(skyUniforms.top, 1, glm::value_ptr(frame.camera.skyTop));
  glUniform4fv(skyUniforms.horizon, 1, glm::value_ptr(frame.camera.skyHorizon));
  glUniform1i(skyUniforms.hasCamera, frame.hasCamera ? 1 : 0);
  // A core context refuses to draw without a vertex array, even though the shader takes its
  // positions from the vertex number.
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  ++stats.drawCalls;
}

// Sorts the meshes, packs them into batches, uploads all records in one go and then draws: opaque
// batches, sky, shadows and particles, blended batches. Blended meshes come last because they mix
// with what is already on the screen.
void GlRenderer::Impl::DrawLit(const RenderFrame& frame, RenderStats& stats) {
  const CameraParams& cam = frame.camera;
  const glm::mat4 viewProjection = cam.projection * cam.view;
  opaqueOrder.clear();
  blendedOrder.clear();
  depths.resize(frame.meshes.size());
  const glm::vec3 forward(cam.view[0][2], cam.view[1][2], cam.view[2][2]);  // the view matrix's third row
  for (uint32_t i = 0; i < frame.meshes.size(); ++i) {
    const MeshDraw& d = frame.meshes[i];
    // Skipped draws get no depth and enter neither list.
    if (!d.mesh.positions || d.mesh.vertexCount == 0 || d.indexCount == 0) continue;
    // model[3] is the position of the mesh's origin, so a large mesh is sorted by that one point
    // and not by its nearest corner.
    depths[i] = glm::dot(glm::vec3(d.model[3]) - cam.position, forward);
    (d.color.w < 0.999f ? blendedOrder : opaqueOrder).push_back(i);
  }
  // Group by mesh and range so a group takes as few batches as it can; near to far inside a group, so the
  // depth test throws away hidden pixels before they are shaded.
  std::sort(opaqueOrder.begin(), opaqueOrder.end(), [&](uint32_t a, uint32_t b) {
    const MeshDraw &x = frame.meshes[a], &y = frame.meshes[b];
    if (x.mesh.id != y.mesh.id) return x.mesh.id < y.mesh.id;
    if (x.indexStart != y.indexStart) return x.indexStart < y.indexStart;
    if (x.indexCount != y.indexCount) return x.indexCount < y.indexCount;
    if (IsMorph(x) != IsMorph(y)) return IsMorph(y);
    return depths[a] < depths[b];
  });
  // Blended ones far to near; equally far ones in the frame's order.
  std::sort(blendedOrder.begin(), blendedOrder.end(), [&](uint32_t a, uint32_t b) {
    const glm::vec3 pa(frame.meshes[a].model[3]), pb(frame.meshes[b].model[3]);
    // Blended meshes go by true distance to the eye, not by depth along the view. The index as a
    // tie-break keeps equal ones from swapping places between frames, which std::sort alone does
    // not promise.
    const float da = glm::distance(pa, cam.position), db = glm::distance(pb, cam.position);
    return da != db ? da > db : a < b;
  });

  // Records batch by batch; each batch starts on the uniform buffer's offset alignment.
  records.clear();
  batches.clear();
  const size_t alignFloats = static_cast<size_t>(uniformAlignment) / sizeof(float);
  // Pads `records` to the next aligned start. With an alignment of 256 bytes, or 64 floats, three
  // plain instances take 72 floats, so the next batch begins at float 128, byte 512. The padding
  // is never read as a record, since each batch counts its own instances.
  auto startBatch = [&](uint32_t drawIndex) {
    const size_t first = (records.size() + alignFloats - 1) / alignFloats * alignFloats;
    records.resize(first);
    batches.push_back({drawIndex, 0, first * sizeof(float), IsMorph(frame.meshes[drawIndex])});
  };
  // Adds one record to the last batch, so startBatch must have run before. The records of a batch
  // lie without gaps, as the shader finds them by slot number alone.
  auto fill = [&](const MeshDraw& d) {
    LitInstance inst;
    // glm stores columns, so d.model[c][r] reads row r, column c.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) inst.rows[r * 4 + c] = d.model[c][r];
    std::copy_n(glm::value_ptr(d.color), 4, inst.color);
    inst.rim[0] = d.rimMin;
    inst.rim[1] = d.rimMax;
    inst.rim[2] = d.rimStrength;
    inst.rim[3] = d.shader == ShaderKind::Unlit ? 1.f : 0.f;
    // The colour's alpha is multiplied in here because the shader reads only the three colour
    // values.
    inst.rimColor[0] = d.rimColor.x * d.rimColor.w;
    inst.rimColor[1] = d.rimColor.y * d.rimColor.w;
    inst.rimColor[2] = d.rimColor.z * d.rimColor.w;
    inst.rimColor[3] = 0.f;
    const auto* floats = reinterpret_cast<const float*>(&inst);
    records.insert(records.end(), floats, floats + sizeof inst / sizeof(float));
    // The shader's stride is 8 vectors here, so the weights have to fill exactly the two vectors
    // after the plain record. Shapes the mesh lacks have zero offsets, so their weights change
    // nothing.
    if (batches.back().morph) records.insert(records.end(), d.morphWeights.begin(), d.morphWeights.end());
    ++batches.back().count;
  };
  auto sameRange = [](const MeshDraw& x, const MeshDraw& y) {
    return x.mesh.id == y.mesh.id && x.indexStart == y.indexStart && x.indexCount == y.indexCount &&
           IsMorph(x) == IsMorph(y);
  };
  // Joins the draw to the batch being filled (from `firstOpen` on) when it is of the same range and there is
  // room, else starts one.
  auto add = [&](uint32_t drawIndex, size_t firstOpen) {
    // Starts a new batch when none is open, the last one is full or the range differs; the first
    // test also keeps back() from running on an empty list. 150 instances of a plain 100-vertex
    // mesh become batches of 128 and 22.
    const MeshDraw& d = frame.meshes[drawIndex];
    if (batches.size() <= firstOpen ||
        batches.back().count == static_cast<uint32_t>(MaxCopies(d.mesh.vertexCount, IsMorph(d))) ||
        !sameRange(frame.meshes[batches.back().draw], d))
      startBatch(drawIndex);
    fill(d);
  };
  for (uint32_t i : opaqueOrder) add(i, 0);
  // Batches below this index are opaque. Passing it as `firstOpen` stops a blended draw from
  // joining the last opaque batch, which would draw it with blending off.
  const size_t opaqueBatches = batches.size();
  // Blended ones keep their far-to-near order: only neighbours of the same range share a draw, which draws
  // them in that order too.
  for (uint32_t i : blendedOrder) add(i, opaqueBatches);
  // Room for a whole block after the last batch start, so every bound range is full size.
  const size_t bufferBytes = (batches.empty() ? 0 : batches.back().offset) + kBlockBytes;
  // If the last batch starts at byte 512, the buffer needs at least 512 + 12288 = 12800 bytes,
  // even if the batch holds one instance.
  records.resize(std::max(records.size(), bufferBytes / sizeof(float)));
  glBindBuffer(GL_UNIFORM_BUFFER, instanceBuffer);
  // Giving the buffer new storage before filling it lets the driver keep the old one for draws
  // still under way instead of waiting for them.
  glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(records.size() * sizeof(float)), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(records.size() * sizeof(float)), records.data());

  // The shader wants the direction to the light, so the sign is turned. The light direction must
  // not be zero, as it is normalised.
  const glm::vec3 toLight = -glm::normalize(cam.lightDirection);
  // The lit program comes last in this list, so it is the one still in use afterwards, and
  // `current` below starts out with it.
  for (const auto& [program, uniforms] : {std::pair{morphProgram, &morphUniforms}, std::pair{litProgram, &litUniforms}}) {
    glUseProgram(program);
    glUniformMatrix4fv(uniforms->viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(uniforms->cameraPosition, 1, glm::value_ptr(cam.position));
    glUniform3fv(uniforms->toLight, 1, glm::value_ptr(toLight));
    glUniform3fv(uniforms->lightColor, 1, glm::value_ptr(cam.lightColor));
    glUniform3fv(uniforms->ambientSky, 1, glm::value_ptr(cam.ambientSky));
    glUniform3fv(uniforms->ambientGround, 1, glm::value_ptr(cam.ambientGround));
    glUniform3fv(uniforms->fogColor, 1, glm::value_ptr(glm::vec3(cam.skyHorizon)));
    // The inverse span saves the shader a division: a fog from 20 to 60 gives 1/40, so a point 40
    // away is halfway along. The floor covers a start at or beyond the far plane.
    glUniform2f(uniforms->fog, cam.fogStart, 1.f / std::max(cam.farClip - cam.fogStart, 1e-4f));
  }
  GLuint current = litProgram;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // left-handed world: outward faces wind clockwise on screen
  glDisable(GL_BLEND);

  // Batches never hold more instances than their mesh has stored copies.
  auto drawBatch = [&](const Batch& batch) {
    const MeshDraw& d = frame.meshes[batch.draw];
    GpuBatchMesh& gpu = Upload(d, static_cast<int>(batch.count));
    const GLuint program = batch.morph ? morphProgram : litProgram;
    if (program != current) glUseProgram(current = program);
    glBindVertexArray(gpu.vao);
    // A disabled array reads the attribute's current value, which a draw with that array enabled may change.
    if (!gpu.colors) glVertexAttrib4f(3, 1.f, 1.f, 1.f, 1.f);
    // The range is always a full block, because GL wants at least the size the shader declares;
    // slots past the batch's count are not drawn.
    glBindBufferRange(GL_UNIFORM_BUFFER, 0, instanceBuffer, static_cast<GLintptr>(batch.offset),
                      static_cast<GLsizeiptr>(kBlockBytes));
    // Triangles are blended in index order and slots follow the order of the records, so a blended
    // batch still paints far to near.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount * batch.count), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.instances += static_cast<int>(batch.count);
    stats.triangles += static_cast<int>(d.indexCount / 3 * batch.count);
  };
  // Batches nearest first (each by its nearest instance), so what lies behind is thrown away by the depth test
  // before it is shaded: the worm hides much of the floor, props hide some of it. Shading is most of a frame.
  batchOrder.resize(opaqueBatches);
  // Only the drawing order is sorted. The batches stay where they are, as their offsets already
  // point into the uploaded records.
  for (uint32_t b = 0; b < opaqueBatches; ++b) batchOrder[b] = b;
  std::sort(batchOrder.begin(), batchOrder.end(), [&](uint32_t a, uint32_t b) {
    // The first draw of an opaque batch is its nearest, because the group was sorted by depth
    // before it was cut into batches.
    const float da = depths[batches[a].draw], db = depths[batches[b].draw];
    return da != db ? da < db : a < b;
  });
  for (uint32_t b : batchOrder) drawBatch(batches[b]);

  // The sky needs the depths of the opaque meshes, and the see-through quads need the sky behind
  // them, so this order matters.
  DrawSky(frame, stats);
  DrawQuads(frame, stats);

  if (opaqueBatches < batches.size()) {
    // The sky and the quads have bound programs of their own, so `current` would be out of date
    // and drawBatch might skip a needed switch.
    glUseProgram(current = litProgram);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended meshes are still hidden by opaque ones but write no depth, so they do not cut holes
    // into each other.
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    for (size_t b = opaqueBatches; b < batches.size(); ++b) drawBatch(batches[b]);
    glDepthMask(GL_TRUE);
  }
}

// Draws shadows first, then particles, each in one instanced call. The depth test is still on from
// DrawSky, so solid meshes hide them; depth writes are off while they blend. It leaves blending on
// and culling off.
void GlRenderer::Impl::DrawQuads(const RenderFrame& frame, RenderStats& stats) {
  const CameraParams& cam = frame.camera;
  const glm::mat4 viewProjection = cam.projection * cam.view;
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glBindVertexArray(quadVao);

  if (!frame.shadows.empty()) {
    // The same scratch list and GL buffer serve both kinds, which works because each is uploaded
    // and drawn before the other is built.
    quadInstances.clear();
    for (const ShadowBlob& s : frame.shadows)
      quadInstances.insert(quadInstances.end(), {s.center.x, s.center.y, s.center.z, s.radius, s.opacity});
    glBindBuffer(GL_ARRAY_BUFFER, quadInstanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadInstances.size() * sizeof(float)), quadInstances.data(),
                 GL_STREAM_DRAW);
    // Five floats per shadow, centre and radius in attribute 1 and opacity in attribute 2;
    // particles use eight. A divisor of 1 moves on once per instance instead of once per vertex.
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<const void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);
    glUseProgram(shadowProgram);
    glUniformMatrix4fv(shadowViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative offsets pull the blobs towards the viewer in depth, so ground in the same plane
    // does not flicker through them.
    glPolygonOffset(-1.f, -4.f);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(frame.shadows.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
    ++stats.drawCalls;
  }

  if (!frame.particles.empty()) {
    quadInstances.clear();
    for (const ParticleQuad& p : frame.particles)
      quadInstances.insert(quadInstances.end(),
                           {p.position.x, p.position.y, p.position.z, p.size, p.color.x, p.color.y, p.color.z, p.color.w});
    glBindBuffer(GL_ARRAY_BUFFER, quadInstanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadInstances.size() * sizeof(float)), quadInstances.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<const void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);
    glUseProgram(particleProgram);
    glUniformMatrix4fv(particleUniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    // The view matrix's rows are the camera's axes in world space.
    const glm::vec3 right(cam.view[0][0], cam.view[1][0], cam.view[2][0]);
    const glm::vec3 up(cam.view[0][1], cam.view[1][1], cam.view[2][1]);
    glUniform3fv(particleUniforms.cameraRight, 1, glm::value_ptr(right));
    glUniform3fv(particleUniforms.cameraUp, 1, glm::value_ptr(up));
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(frame.particles.size()));
    ++stats.drawCalls;
  }
  glDepthMask(GL_TRUE);
}

// The corners must run around the quad, starting where u and v are 0, because the two triangles
// share the diagonal from corner 0 to corner 2. The last four values go unchanged to the flat
// shader.
void GlRenderer::Impl::AppendQuad(const glm::vec2 c[4], const glm::vec4& color, float mode, float w, float h,
                                  float radius) {
  const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int k : order)
    flatVertices.push_back({c[k].x, c[k].y, 0.f, uv[k].x, uv[k].y, color.x, color.y, color.z, color.w, mode, w, h, radius});
}

// Adds the glyphs of a text to flatVertices without drawing them. Up is positive, so each further
// line has a lower baseline.
void GlRenderer::Impl::AppendText(std::string_view text, float x, float baseline, float lineHeight, TextHAlign align,
                                  float z, const glm::vec4& color, const glm::mat4* model) {
  // Line by line so each line can be aligned on its own.
  size_t start = 0;
  float lineBaseline = baseline;
  // The test includes the end, so "a\n" gives a second, empty line and an empty text one empty
  // line. When no newline is left, find's huge result is cut down to the text's size, and the
  // break ends the loop.
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    glyphs.clear();
    const float width = font.Layout(line, lineHeight, glyphs);
    // `x` is the left edge, the middle or the right edge, depending on the alignment; it is taken
    // from each line's own width.
    const float left = align == TextHAlign::Left ? x : align == TextHAlign::Center ? x - width * 0.5f : x - width;
    for (const GlyphQuad& g : glyphs) {
      glm::vec3 p[4] = {{left + g.x0, lineBaseline + g.y0, z}, {left + g.x1, lineBaseline + g.y0, z},
                        {left + g.x1, lineBaseline + g.y1, z}, {left + g.x0, lineBaseline + g.y1, z}};
      // Placing the corners here and not in the shader lets texts with different matrices share
      // one draw call.
      if (model)
        for (auto& q : p) q = glm::vec3(*model * glm::vec4(q, 1.f));
      const glm::vec2 uv[4] = {{g.u0, g.v0}, {g.u1, g.v0}, {g.u1, g.v1}, {g.u0, g.v1}};
      const int order[6] = {0, 1, 2, 0, 2, 3};
      for (int k : order)
        flatVertices.push_back({p[k].x, p[k].y, p[k].z, uv[k].x, uv[k].y, color.x, color.y, color.z, color.w, 1.f, 0, 0, 0});
    }
    lineBaseline -= lineHeight;
    if (end == text.size()) break;
    start = end + 1;
  }
}

// Draws what has been gathered in one call and empties the list. Triangles blend in the order they
// were added, so later ones lie on top. Depth, culling and blend settings are the caller's job.
void GlRenderer::Impl::FlushFlat(const glm::mat4& transform, RenderStats& stats) {
  if (flatVertices.empty()) return;
  glUseProgram(flatProgram);
  glUniformMatrix4fv(flatTransform, 1, GL_FALSE, glm::value_ptr(transform));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture);
  glBindVertexArray(flatVao);
  glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flatVertices.size() * sizeof(FlatVertex)), flatVertices.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(flatVertices.size()));
  ++stats.drawCalls;
  flatVertices.clear();
}

void GlRenderer::Impl::DrawWorldTexts(const RenderFrame& frame, RenderStats& stats) {
  if (frame.texts.empty()) return;
  // Texts are laid out one unit high, so their size in the world comes from each run's matrix.
  flatVertices.clear();
  // The first line's middle sits on the origin.
  const float baseline = -(font.Ascent() - font.Descent()) * 0.5f;
  // With an ascent of 0.8 and a descent of 0.2 the baseline is -0.3, and the line reaches from
  // -0.5 to 0.5. Empty and fully transparent runs add nothing.
  for (const WorldTextRun& run : frame.texts)
    if (!run.text.empty() && run.color.w > 0.f) AppendText(run.text, 0.f, baseline, 1.f, run.align, 0.f, run.color, &run.model);
  glEnable(GL_DEPTH_TEST);
  // Solid meshes hide the texts, but the transparent parts of a glyph's quad must not leave depths
  // that would hide another text.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  FlushFlat(frame.camera.projection * frame.camera.view, stats);
  glDepthMask(GL_TRUE);
}

// Builds the whole user interface as one triangle list in list and item order, which is also the
// painting order since no depth test is used. Coordinates are in pixels from the lower left
// corner, with y pointing up.
void GlRenderer::Impl::DrawUi(const RenderFrame& frame, int width, int height, RenderStats& stats) {
  if (frame.ui.empty()) return;
  flatVertices.clear();
  for (const UiDrawList* list : frame.ui) {
    if (!list) continue;
    for (const UiDrawItem& item : list->items) {
      if (item.kind == UiDrawItem::Kind::Quad) {
        const UiQuad& q = item.quad;
        if (q.color.w <= 0.f) continue;
        const glm::vec2 centre(q.rect.x + q.rect.width * 0.5f, q.rect.y + q.rect.height * 0.5f);
        const glm::vec2 half(q.rect.width * 0.5f, q.rect.height * 0.5f);
        const float a = q.rotationDegrees * 3.14159265f / 180.f;
        const float ca = std::cos(a), sa = std::sin(a);
        const glm::vec2 local[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
        glm::vec2 corners[4];
        // Turns the corners counter-clockwise around the rectangle's centre; the shader's shape
        // follows because it works from u and v, not from positions.
        for (int k = 0; k < 4; ++k)
          corners[k] = centre + glm::vec2(local[k].x * ca - local[k].y * sa, local[k].x * sa + local[k].y * ca);
        // A sprite name not listed here is drawn as a plain rectangle.
        float mode = 0.f;
        if (q.sprite == "Circle") mode = 2.f;
        else if (q.sprite == "RoundedRect") mode = 3.f;
        else if (q.sprite == "FocusRing") mode = 4.f;
        // A quarter of the shorter side: 100 by 40 gets a radius of 10.
        const float radius = std::min(q.rect.width, q.rect.height) * 0.25f;
        AppendQuad(corners, q.color, mode, q.rect.width, q.rect.height, radius);
      } else {
        const UiText& t = item.text;
        // An empty text with a caret is kept, so an empty input field still shows where typing
        // goes.
        if (t.color.w <= 0.f || (t.text.empty() && t.caretIndex < 0)) continue;
        const float lineHeight = t.fontSize * kUiLineSpacing;
        const int lines = font.LineCount(t.text);
        const float blockHeight = lineHeight * static_cast<float>(lines);
        // Relies on the nine alignments being numbered row by row from the upper left: 4 gives
        // column 1 and row 1, the centre.
        const int column = static_cast<int>(t.align) % 3;  // left, centre, right
        const int row = static_cast<int>(t.align) / 3;     // upper, middle, lower
        // `top` is the upper edge of the text block. For a rectangle at y 100 with height 60 and
        // one line of 20, the middle row gives 100 + 80 * 0.5 = 140, so the line fills 120 to 140
        // around the centre at 130.
        const float top = row == 0   ? t.rect.y + t.rect.height
                          : row == 1 ? t.rect.y + (t.rect.height + blockHeight) * 0.5f
                                     : t.rect.y + blockHeight;
        const float baseline = top - font.Ascent() * lineHeight;
        const TextHAlign align = column == 0 ? TextHAlign::Left : column == 1 ? TextHAlign::Center : TextHAlign::Right;
        const float x = column == 0 ? t.rect.x : column == 1 ? t.rect.x + t.rect.width * 0.5f : t.rect.x + t.rect.width;
        AppendText(t.text, x, baseline, lineHeight, align, 0.f, t.color, nullptr);
        if (t.caretIndex >= 0) {
          // The caret sits on the line holding caretIndex.
          const auto caret = static_cast<size_t>(t.caretIndex);
          const std::string_view text(t.text);
          const size_t lineIndex = static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(caret, text.size())), '\n'));
          const size_t lineStart = text.substr(0, std::min(caret, text.size())).rfind('\n');
          const size_t from = lineStart == std::string_view::npos ? 0 : lineStart + 1;
          const size_t lineEnd = std::min(text.find('\n', from), text.size());
          const float lineWidth = font.MeasureWidth(text.substr(from, lineEnd - from), lineHeight);
          // Repeats AppendText's alignment for this line; the two must agree or the caret drifts
          // away from its letters.
          const float left = column == 0 ? x : column == 1 ? x - lineWidth * 0.5f : x - lineWidth;
          const float cx = left + font.AdvanceTo(text, caret, lineHeight);
          // The bottom of the caret's line: down one line height per line, then below the baseline
          // by the descent.
          const float cy = baseline - lineHeight * static_cast<float>(lineIndex) - font.Descent() * lineHeight;
          // Grows with the font but stays at least two units wide, so it remains visible in small
          // text.
          const float w = std::max(2.f, t.fontSize * 0.06f);
          const glm::vec2 corners[4] = {{cx, cy}, {cx + w, cy}, {cx + w, cy + lineHeight}, {cx, cy + lineHeight}};
          AppendQuad(corners, t.color, 0.f, w, lineHeight, 0.f);
        }
      }
    }
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha gets its own rule so an opaque target stays opaque: half-transparent over 1 gives 0.5 +
  // 0.5 = 1, where the colour rule would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Written column by column. It maps (0, 0) to (-1, -1) and (width, height) to (1, 1).
  const glm::mat4 ortho(glm::vec4(2.f / static_cast<float>(width), 0, 0, 0), glm::vec4(0, 2.f / static_cast<float>(height), 0, 0),
                        glm::vec4(0, 0, -1, 0), glm::vec4(-1, -1, 0, 1));
  FlushFlat(ortho, stats);
}

// Copies the back buffer, so call it after Draw and before the buffers are swapped, as a swap may
// leave the contents undefined. On failure `rgba` keeps what it held.
bool GlRenderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const {
  if (width <= 0 || height <= 0) return false;
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> raw(row * static_cast<size_t>(height));
  // Matches the tightly packed rows that `raw` was sized for.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  if (glGetError() != GL_NO_ERROR) return false;
  rgba.resize(raw.size());
  // GL's rows start at the bottom; image files start at the top.
  for (int y = 0; y < height; ++y)
    std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height - 1 - y)), row,
                rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)));
  return true;
}

}  // namespace burrow::platform
