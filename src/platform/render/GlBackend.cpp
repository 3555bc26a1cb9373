// The GL 3.3 backend. The GLSL texts are in GlShaders.h.
//
// Sections:
//   GPU types            programs (Compile, Link), instances, vertices, cached meshes, batches
//   Setup                Init (the interface programs, buffers and vertex arrays), the destructor
//   Programs and caches  ProgramFor, MeshFor, TextureFor
//   Draw state           UseMaterial, UseCamera, UseLights, ApplyBlend, AttachInstances
//   The frame            Render, then its steps in order: BatchOpaque, QueueTransparent,
//                        ClearScreen; per camera BeginCamera, DrawOpaque, DrawTransparent
//                        (DrawParticles, DrawTrail), DrawWorldCanvases; last DrawOverlay
//                        (both canvas steps go through DrawCanvases)
//   Buffers and pixels   Upload, SweepCaches, ReadPixels
#include "platform/render/GlBackend.h"

#include "platform/core/Log.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlShaders.h"
#include "platform/render/ParticleSystem.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <string>
#include <unordered_map>

namespace Engine {
namespace {

// As many as the shaders' uLightDir and uLightColor arrays hold.
constexpr int MAX_LIGHTS = 2;
// Caches drop what no frame has used for this many frames.
constexpr uint64_t CACHE_FRAMES = 600;

// Part of the program cache key. ProgramFor turns Billboard and Strip into a shader define of that
// name, while Mesh is the shader's plain form and the one that can be lit, so one material may be
// drawn by up to three different programs.
enum class Geometry { Mesh, Billboard, Strip };

// One active uniform as the driver reported it. Type decides which glUniform call SetUniform
// makes, and a Unit of 0 or more marks a sampler, which material values must not overwrite.
struct UniformSlot {
    GLint Location = -1;
    GLenum Type = GL_FLOAT;
    GLint Unit = -1; // samplers
};

// A linked program together with a record of what its uniforms hold now. GL keeps uniform values
// per program, so UseMaterial, UseCamera and UseLights compare these fields with what they are
// asked for and skip the upload on a match. Code that sets such a uniform elsewhere must also
// update or reset the matching field.
struct Program {
    GLuint Id = 0;
    std::unordered_map<std::string, UniformSlot> Uniforms;
    std::vector<std::pair<std::string, UniformSlot>> Samplers;
    uint64_t CameraSerial = 0;   // which camera's uniforms are loaded
    // All ones means no lights are loaded yet. UseCamera puts this value back whenever it loads
    // another camera.
    uint64_t LightsSerial = ~0ull;
    uint64_t LoadedMaterial = 0; // Material::Id

    uint64_t LoadedVersion = 0;
    // Compared along with the id and version, so a material's values are sent again at its first
    // use in every frame even when it has not changed.
    uint64_t LoadedFrame = 0;

    // Gives -1 for a uniform the program does not have, including one the linker dropped as
    // unused. GL ignores uploads to location -1, so a caller needs a check only to save work.
    // Arrays are found by their bare name.
    GLint Find(const char* name) const
    {
        auto found = Uniforms.find(name);
        return found == Uniforms.end() ? -1 : found->second.Location;
    }
};

// Returns a shader the caller must delete, or 0 with the driver's message in `log`. GL never hands
// out 0 as a shader name, so it can stand for failure.
GLuint Compile(GLenum stage, const std::string& source, std::string& log)
{
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buffer[2048] = {};
        glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
        log = buffer;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Compiles both stages, links them and reads back the active uniforms. A failure is logged and
// gives null with the GL objects released. On success the new program is left as the current one,
// so callers must select the program they want before setting uniforms.
std::unique_ptr<Program> Link(const std::string& defines, const char* vertex, const char* fragment, const std::string& label)
{
    // GLSL wants #version ahead of all other code, so the defines come after it and the shader
    // text last.
    std::string header = "#version 330 core\n" + defines;
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, header + vertex, log);
    // The fragment stage is not tried after a failed vertex stage, so `log` still holds the vertex
    // stage's message.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, header + fragment, log) : 0;
    if (!vs || !fs) {
        Log::Error("shader '{}' does not compile: {}", label, log);
        if (vs) glDeleteShader(vs);
        return nullptr;
    }
    auto program = std::make_unique<Program>();
    program->Id = glCreateProgram();
    glAttachShader(program->Id, vs);
    glAttachShader(program->Id, fs);
    glLinkProgram(program->Id);
    // Deleting an attached shader only marks it; GL frees it when the program goes. From here on
    // the program is the one object to clean up.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program->Id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buffer[2048] = {};
        glGetProgramInfoLog(program->Id, sizeof buffer, nullptr, buffer);
        Log::Error("shader '{}' does not link: {}", label, buffer);
        glDeleteProgram(program->Id);
        return nullptr;
    }
    GLint count = 0;
    glGetProgramiv(program->Id, GL_ACTIVE_UNIFORMS, &count);
    // glUniform1i writes to the current program, so this has to come before the sampler units are
    // set in the loop.
    glUseProgram(program->Id);
    GLint unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program->Id, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        std::string key = name;
        // The driver reports an array as "uLightDir[0]". Cutting at the bracket stores it as
        // "uLightDir", the name that UseLights looks up.
        if (auto bracket = key.find('['); bracket != std::string::npos) key.resize(bracket);
        UniformSlot slot{glGetUniformLocation(program->Id, name), type, -1};
        // Samplers get units 0, 1, 2 and so on in the order the driver lists them. The number
        // stays in the program, so it is set once here and UseMaterial merely binds textures to
        // those units.
        if (type == GL_SAMPLER_2D) {
            slot.Unit = unit++;
            glUniform1i(slot.Location, slot.Unit);
            program->Samplers.emplace_back(key, slot);
        }
        program->Uniforms[key] = slot;
    }
    return program;
}

// One object's entry in the shared instance buffer. AttachInstances reads it by fixed byte
// offsets: Model at 0, Tint at 64, Normal at 80, 96 and 112, 128 bytes in all. A change of layout
// must be made in both places.
struct Instance {
    glm::mat4 Model;
    glm::vec4 Tint;
    // The inverse transpose of the model's 3x3, columns padded: worked out once per object
    // here rather than once per vertex in the shader.
    glm::vec4 Normal[3];

    Instance(const glm::mat4& model, const glm::vec4& tint) : Model(model), Tint(tint)
    {
        // Keeps normals at right angles to surfaces under uneven scale. A scale of (2, 1, 1) gives
        // a normal matrix with the diagonal (0.5, 1, 1); using the model matrix itself would tilt
        // the normals towards the stretched axis.
        glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        for (int i = 0; i < 3; ++i) Normal[i] = glm::vec4(normal[i], 0.0f);
    }
};

// Centre in xyz and size in w, then the colour. Init describes this layout to GL with the offsets
// 0 and 16.
struct ParticleInstance {
    glm::vec4 CenterSize;
    glm::vec4 Tint;
};

// Tightly packed, 36 bytes: Init relies on Uv starting at byte 12 and Tint at byte 20.
struct StripVertex {
    glm::vec3 Position;
    glm::vec2 Uv;
    glm::vec4 Tint;
};

// 48 bytes, with the offsets 0, 8, 16 and 32 written out in Init. Clip is repeated in all four
// corners of a quad, so it comes through interpolation unchanged.
struct UiVertex {
    glm::vec2 Position;
    glm::vec2 Uv;
    glm::vec4 Tint;
    glm::vec4 Clip;
};

// GPU copy of a mesh. Version tells MeshFor when the buffers are out of date, and LastUsed tells
// SweepCaches when to drop them.
struct GpuMesh {
    GLuint Vao = 0, Vertices = 0, Indices = 0;
    GLsizei IndexCount = 0;
    uint64_t Version = 0;
    uint64_t LastUsed = 0;
};

struct GpuTexture {
    // Weak, so the cache does not keep a picture alive. It also shows when the picture that once
    // had this address is gone.
    std::weak_ptr<const UI::Texture2D> Source;
    GLuint Id = 0;
    uint64_t Version = 0;
    bool Repeat = false;
};

// Runs of one program, material and mesh drawn by one instanced call.
struct Batch {
    // May be null when no program could be made; DrawOpaque then passes over the batch.
    Program* Shader = nullptr;
    const Material* MaterialData = nullptr;
    GpuMesh* MeshData = nullptr;
    // Bit i stands for frame.Lights[i], so the value has meaning only within the frame that made
    // it.
    uint32_t LightSet = 0;
    // Winding is GL state set between draw calls, so mirrored and plain objects cannot share one
    // instanced call.
    bool Mirrored = false;
    // Position in _instances counted in instances, not bytes.
    GLint First = 0;
    GLsizei Count = 0;
    float Nearest = 0.0f;
};

// An opaque mesh with the key its run is sorted by.
struct OpaqueDraw {
    Program* Shader;
    const Material* MaterialData;
    GpuMesh* MeshData;
    uint32_t LightSet;
    bool Mirrored;
    // Depth along the camera's forward direction, negative for an object behind it. It is the last
    // part of the sort key, so it orders objects inside a run without splitting the run.
    float Distance;
    uint32_t Index; // into RenderFrame::Meshes
};

// Owns every GL object it creates. The GL context must be current for all calls, the destructor
// included.
class GlBackend final : public RenderBackend {
public:
    bool Init();
    ~GlBackend() override;

    bool DrawsPixels() const override { return true; }
    void Render(const RenderFrame& frame) override;
    bool ReadPixels(int x, int y, int width, int height, std::vector<uint8_t>& rgb) override;

private:
    Program* ProgramFor(const Material& material, Geometry geometry);
    Program* ProgramFor(const ShaderInfo& shader, Geometry geometry, bool textured);
    GpuMesh* MeshFor(const Mesh& mesh);
    GLuint TextureFor(const std::shared_ptr<const UI::Texture2D>& texture, bool repeat);
    void SetUniform(const UniformSlot& slot, const glm::vec4& value);
    void UseMaterial(Program& program, const Material& material);
    void UseCamera(Program& program, const CameraView& view);
    void UseLights(Program& program, uint32_t lightSet, const RenderFrame& frame);
    uint32_t LightSetFor(int layer, const RenderFrame& frame) const;
    void ApplyBlend(BlendMode blend);
    void AttachInstances(GpuMesh& mesh, GLint first);

    // The steps of a frame, in order.
    void BatchOpaque(const RenderFrame& frame, const CameraView& view, std::vector<Batch>& batches);
    // Returns where the transparent meshes' instances start.
    GLint QueueTransparent(const RenderFrame& frame);
    void ClearScreen(const RenderFrame& frame);
    void BeginCamera(const RenderFrame& frame, const CameraView& view);
    void DrawOpaque(const std::vector<Batch>& batches, const RenderFrame& frame, const CameraView& view);
    // `instanceCursor`: the next transparent mesh's instance, advanced past this camera's.
    void DrawTransparent(const RenderFrame& frame, const CameraView& view, GLint& instanceCursor);
    void DrawWorldCanvases(const RenderFrame& frame, const CameraView& view);
    void DrawOverlay(const RenderFrame& frame);

    static bool CoversScreen(const CameraView& view, const RenderFrame& frame);
    void DrawParticles(const ParticleSystem& system, const RenderFrame& frame, const CameraView& view);
    void DrawTrail(const TrailRenderer& trail, const RenderFrame& frame, const CameraView& view);
    void DrawCanvases(const std::vector<const UI::CanvasDraw*>& canvases, const glm::mat4& projection, bool world,
                      int screenHeight);
    void SweepCaches();
    // Into the bound array buffer. Storage only grows, so a steady frame allocates nothing
    // (a fresh large allocation every frame costs page faults in a software driver).
    static void Upload(size_t& capacity, const void* data, size_t bytes);

    std::map<std::tuple<std::string, Geometry, bool>, std::unique_ptr<Program>> _programs;
    std::unique_ptr<Program> _uiPrograms[2][2]; // [textured][clipped per pixel]
    // Keyed by Mesh::Id. The map keeps its elements in place when it grows, so the GpuMesh
    // pointers in batches stay valid while later meshes are added; only SweepCaches removes
    // entries, after the frame is drawn.
    std::unordered_map<uint64_t, GpuMesh> _meshes;
    // Keyed by address, which a later picture may reuse; TextureFor checks GpuTexture::Source to
    // tell the two apart.
    std::unordered_map<const UI::Texture2D*, GpuTexture> _textures;
    // One white pixel each, returned by TextureFor when there is no usable picture.
    GLuint _white = 0, _whiteRepeat = 0;
    GLuint _instanceBuffer = 0;
    GLuint _billboardVao = 0, _billboardVertices = 0, _billboardIndices = 0, _particleBuffer = 0;
    GLuint _stripVao = 0, _stripBuffer = 0;
    GLuint _uiVao = 0, _uiVertices = 0, _uiIndices = 0;
    // How many quads the interface index buffer has indices for. The indices follow a fixed
    // pattern, so they are rewritten only when this has to grow.
    size_t _uiIndexQuads = 0;
    // Bytes of storage each streaming buffer has. Upload must be given the one that belongs to the
    // buffer bound at that moment.
    size_t _instanceCapacity = 0, _particleCapacity = 0, _stripCapacity = 0, _uiCapacity = 0;
    std::vector<Instance> _instances;
    std::vector<std::vector<Batch>> _opaqueBatches; // per camera
    std::vector<OpaqueDraw> _opaqueScratch;
    // Counts from 1 during drawing, because Render raises it first. The 0 that
    // Program::LoadedFrame starts with therefore never matches a frame.
    uint64_t _frame = 0;
    // Raised for each camera of each frame and never reset, so an equal Program::CameraSerial
    // means the same camera in the same frame.
    uint64_t _cameraSerial = 0;
    std::vector<ParticleInstance> _particleScratch;
    std::vector<StripVertex> _stripScratch;
    std::vector<UiVertex> _uiScratch;
};

// Builds what every frame needs and must succeed before Render is called. Other surface programs,
// meshes and textures are made on first use.
bool GlBackend::Init()
{
    // Epoxy gives the version as ten times the major number plus the minor: 33 is 3.3, and 32
    // would be logged as 3.2.
    if (epoxy_gl_version() < 33) {
        Log::Error("the GL context is version {}.{}; 3.3 is needed", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        return false;
    }
    for (int textured = 0; textured < 2; ++textured)
        for (int clipped = 0; clipped < 2; ++clipped) {
            std::string defines = std::string(textured ? "#define TEXTURED\n" : "") + (clipped ? "#define CLIP\n" : "");
            _uiPrograms[textured][clipped] = Link(defines, GlShaders::UI_VERTEX, GlShaders::UI_FRAGMENT, "interface");
            // DrawCanvases uses all four programs without a null check, so one missing is enough
            // to give up.
            if (!_uiPrograms[textured][clipped]) return false;
        }
    // Compiles a surface program before the first frame. ProgramFor turns to the Missing shader
    // when this one fails, so null here means that neither could be built.
    if (!ProgramFor(*Shaders::Find("Toon"), Geometry::Mesh, false)) return false;

    uint8_t white[4] = {255, 255, 255, 255};
    for (GLuint* texture : {&_white, &_whiteRepeat}) {
        glGenTextures(1, texture);
        glBindTexture(GL_TEXTURE_2D, *texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glGenBuffers(1, &_instanceBuffer);

    // Billboards: one quad of corners, centre and size per instance.
    glGenVertexArrays(1, &_billboardVao);
    // A vertex array remembers its element buffer and, for each attribute, the array buffer bound
    // when glVertexAttribPointer ran. That is why every buffer below is bound before its pointers
    // are set.
    glBindVertexArray(_billboardVao);
    // The corners lie half a unit from the centre, so the quad has sides of length 1 before any
    // particle size is applied.
    const float corners[] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
    const uint16_t quad[] = {0, 1, 2, 0, 2, 3};
    glGenBuffers(1, &_billboardVertices);
    glBindBuffer(GL_ARRAY_BUFFER, _billboardVertices);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glGenBuffers(1, &_billboardIndices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _billboardIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glGenBuffers(1, &_particleBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
    // A divisor of 1 moves to the next entry per instance rather than per vertex, so all corners
    // of a quad share one centre, size and tint.
    glVertexAttribDivisor(3, 1);
    // Slot 7 carries the tint in meshes, billboards and strips alike. Slot 3 holds the centre and
    // size here but the model's first column for meshes.
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), reinterpret_cast<void*>(16));
    glVertexAttribDivisor(7, 1);

    // Trails: a strip of world-space vertices.
    glGenVertexArrays(1, &_stripVao);
    glBindVertexArray(_stripVao);
    glGenBuffers(1, &_stripBuffer);
    // No storage yet: Upload allocates it the first time a trail is drawn. The pointers refer to
    // the buffer's name, so they stay right when its storage is replaced.
    glBindBuffer(GL_ARRAY_BUFFER, _stripBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(StripVertex), nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(StripVertex), reinterpret_cast<void*>(12));
    // Without a divisor, the tint is read per vertex, which lets the colour change along the
    // trail.
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(StripVertex), reinterpret_cast<void*>(20));

    glGenVertexArrays(1, &_uiVao);
    glBindVertexArray(_uiVao);
    glGenBuffers(1, &_uiVertices);
    glBindBuffer(GL_ARRAY_BUFFER, _uiVertices);
    glGenBuffers(1, &_uiIndices);
    // Stored in the vertex array, so DrawCanvases reaches this buffer just by binding _uiVao.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _uiIndices);
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(32));
    // Unbound so that a later element buffer binding cannot change the interface's vertex array.
    glBindVertexArray(0);
    // GL holds an error until it is asked for, so this one check covers the whole setup, as well
    // as an error still pending from before it.
    return glGetError() == GL_NO_ERROR;
}

// Handles start at 0, and GL's delete calls ignore 0, so names that were never generated need no
// test here.
GlBackend::~GlBackend()
{
    for (auto& [key, program] : _programs)
        if (program) glDeleteProgram(program->Id);
    for (auto& row : _uiPrograms)
        for (auto& program : row)
            if (program) glDeleteProgram(program->Id);
    for (auto& [id, mesh] : _meshes) {
        glDeleteVertexArrays(1, &mesh.Vao);
        glDeleteBuffers(1, &mesh.Vertices);
        glDeleteBuffers(1, &mesh.Indices);
    }
    for (auto& [key, texture] : _textures) glDeleteTextures(1, &texture.Id);
    GLuint textures[] = {_white, _whiteRepeat};
    glDeleteTextures(2, textures);
    GLuint buffers[] = {_instanceBuffer, _billboardVertices, _billboardIndices, _particleBuffer, _stripBuffer, _uiVertices, _uiIndices};
    glDeleteBuffers(7, buffers);
    GLuint arrays[] = {_billboardVao, _stripVao, _uiVao};
    glDeleteVertexArrays(3, arrays);
}

// Whether the material has a "_MainTex" picture selects the variant, so giving it one or taking it
// away switches programs at the next draw.
Program* GlBackend::ProgramFor(const Material& material, Geometry geometry)
{
    return ProgramFor(material.Shader(), geometry, material.GetTexture("_MainTex") != nullptr);
}

// Looks the variant up and compiles it on first use, so a new combination of shader, geometry and
// texturing costs a compile in the middle of a frame.
Program* GlBackend::ProgramFor(const ShaderInfo& shader, Geometry geometry, bool textured)
{
    auto key = std::make_tuple(shader.Name, geometry, textured);
    auto found = _programs.find(key);
    if (found != _programs.end()) return found->second.get();
    std::string defines = shader.Defines;
    if (textured) defines += "#define TEXTURED\n";
    // Billboards and strips are given no normals, so even a lit shader is built without LIT for
    // them.
    if (shader.Lit && geometry == Geometry::Mesh) defines += "#define LIT\n";
    if (geometry == Geometry::Billboard) defines += "#define BILLBOARD\n";
    if (geometry == Geometry::Strip) defines += "#define STRIP\n";
    auto program = Link(defines, GlShaders::SURFACE_VERTEX, GlShaders::SURFACE_FRAGMENT, shader.Name);
    // A shader that fails is drawn with the fallback from then on; the failure is logged once.
    if (!program && &shader != &Shaders::Missing()) {
        // This goes one level deep at most: the condition above excludes the Missing shader
        // itself, whose own failure returns null.
        Program* fallback = ProgramFor(Shaders::Missing(), geometry, false);
        _programs[key] = nullptr;
        return fallback;
    }
    // The program stays at this address when its owning pointer moves into the map, so batches can
    // hold the raw pointer.
    Program* raw = program.get();
    _programs[key] = std::move(program);
    return raw;
}

// Finds or creates the GPU copy of a mesh and uploads it whole when its version differs. An upload
// leaves the mesh's vertex array and vertex buffer bound, so callers must bind their own
// afterwards.
GpuMesh* GlBackend::MeshFor(const Mesh& mesh)
{
    GpuMesh& gpu = _meshes[mesh.Id()];
    // Set before the early return; otherwise a mesh that never changes would look unused and be
    // swept while still on screen.
    gpu.LastUsed = _frame;
    // Vao is tested first because a fresh entry has version 0, which might equal the mesh's own
    // version before anything was uploaded.
    if (gpu.Vao && gpu.Version == mesh.Version()) return &gpu;
    if (!gpu.Vao) {
        glGenVertexArrays(1, &gpu.Vao);
        glGenBuffers(1, &gpu.Vertices);
        glGenBuffers(1, &gpu.Indices);
        glBindVertexArray(gpu.Vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.Vertices);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, Position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, Normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, Uv)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.Indices);
        // Slots 3 to 6 take the model's columns, 7 the tint and 8 to 10 the normal matrix. They
        // have no pointers yet, so AttachInstances must run before a draw with this vertex array.
        for (GLuint slot = 3; slot <= 10; ++slot) {
            glEnableVertexAttribArray(slot);
            glVertexAttribDivisor(slot, 1);
        }
    }
    // Binding the vertex array also selects gpu.Indices for the second upload. The array buffer is
    // not part of that state, so it is bound separately.
    glBindVertexArray(gpu.Vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.Vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices.size() * sizeof(Vertex)), mesh.Vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices.size() * sizeof(uint32_t)), mesh.Indices.data(), GL_STATIC_DRAW);
    gpu.IndexCount = static_cast<GLsizei>(mesh.Indices.size());
    gpu.Version = mesh.Version();
    return &gpu;
}

// Returns the GL name for a picture, uploading it if it is new, changed or wanted with another
// wrap mode. An upload binds the texture to the active unit, and a cached result binds nothing, so
// callers select the unit first and bind the result themselves.
GLuint GlBackend::TextureFor(const std::shared_ptr<const UI::Texture2D>& texture, bool repeat)
{
    // GL reads width * height * 4 bytes from the pointer it is given, so a shorter array must not
    // reach glTexImage2D. A 64 x 64 picture needs 16384 bytes.
    if (!texture || texture->Width <= 0 || texture->Height <= 0 ||
        texture->Rgba.size() < static_cast<size_t>(texture->Width) * static_cast<size_t>(texture->Height) * 4)
        return repeat ? _whiteRepeat : _white;
    GpuTexture& gpu = _textures[texture.get()];
    // A new picture may sit at the address of one that was freed. The old weak pointer has expired
    // by then, so this is false and the pixels are uploaded even if both have the same version;
    // the GL name is reused.
    bool same = !gpu.Source.expired() && gpu.Source.lock() == texture;
    if (same && gpu.Id && gpu.Version == texture->Version && gpu.Repeat == repeat) return gpu.Id;
    if (!gpu.Id) glGenTextures(1, &gpu.Id);
    glBindTexture(GL_TEXTURE_2D, gpu.Id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL takes the first row as v = 0, and Rgba starts with the top row, so v runs down the
    // picture.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width, texture->Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texture->Rgba.data());
    // GL's default minifying filter expects mipmaps. Only level 0 is uploaded, so without this
    // line a larger texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    gpu.Source = texture;
    gpu.Version = texture->Version;
    gpu.Repeat = repeat;
    return gpu.Id;
}

// Material values are stored as four floats, and the type declared in the shader decides how many
// are sent: a vec3 takes x, y, z and drops w. Types not listed are ignored. It writes to the
// current program, which the caller must have selected.
void GlBackend::SetUniform(const UniformSlot& slot, const glm::vec4& value)
{
    switch (slot.Type) {
    case GL_FLOAT: glUniform1f(slot.Location, value.x); break;
    case GL_FLOAT_VEC2: glUniform2f(slot.Location, value.x, value.y); break;
    case GL_FLOAT_VEC3: glUniform3f(slot.Location, value.x, value.y, value.z); break;
    case GL_FLOAT_VEC4: glUniform4f(slot.Location, value.x, value.y, value.z, value.w); break;
    // Integers and booleans travel as floats and are cut towards zero, so 2.7 becomes 2.
    case GL_INT:
    case GL_BOOL: glUniform1i(slot.Location, static_cast<GLint>(value.x)); break;
    default: break;
    }
}

// Selects the program, so it has to run before UseCamera and UseLights, which set uniforms on
// whichever program is current.
void GlBackend::UseMaterial(Program& program, const Material& material)
{
    glUseProgram(program.Id);
    // Texture units are shared by every program, so textures are bound each time; uniform
    // values stay with the program and are sent only when the material changed.
    bool loaded = program.LoadedMaterial == material.Id() && program.LoadedVersion == material.Version() &&
                  program.LoadedFrame == _frame;
    if (!loaded) {
        program.LoadedMaterial = material.Id();
        program.LoadedVersion = material.Version();
        program.LoadedFrame = _frame;
        for (const MaterialProperty& property : material.Properties()) {
            if (property.Type == MaterialProperty::Kind::Texture) continue;
            auto slot = program.Uniforms.find(property.Name);
            // A property the shader does not declare is skipped. The Unit test protects samplers:
            // writing a value there would replace the unit number that Link assigned.
            if (slot != program.Uniforms.end() && slot->second.Unit < 0) SetUniform(slot->second, property.Value);
        }
    }
    for (auto& [name, slot] : program.Samplers) {
        auto texture = material.GetTexture(name);
        // Selected before TextureFor runs, because an upload inside it binds to the active unit
        // and would otherwise displace another sampler's texture.
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(slot.Unit));
        glBindTexture(GL_TEXTURE_2D, TextureFor(texture, true));
    }
    glActiveTexture(GL_TEXTURE0);
}

// Sends the camera's values the first time a program is used under the current camera serial and
// returns at once after that.
void GlBackend::UseCamera(Program& program, const CameraView& view)
{
    if (program.CameraSerial == _cameraSerial) return;
    program.CameraSerial = _cameraSerial;
    // With column vectors the right-hand matrix applies first: world to camera space, then
    // projection.
    glm::mat4 viewProjection = view.Projection * view.View;
    glUniformMatrix4fv(program.Find("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    if (GLint at = program.Find("uCameraPos"); at >= 0) glUniform3fv(at, 1, glm::value_ptr(view.Position));
    if (GLint at = program.Find("uCameraRight"); at >= 0) glUniform3fv(at, 1, glm::value_ptr(view.Right));
    if (GLint at = program.Find("uCameraUp"); at >= 0) glUniform3fv(at, 1, glm::value_ptr(view.Up));
    program.LightsSerial = ~0ull;
}

// Picks the first lights in frame order whose mask includes the layer, up to MAX_LIGHTS, as a bit
// set. If lights 0, 1 and 2 exist and light 1 leaves the layer out, the result is binary 101, or
// 5. A layer outside 0 ... 31 gets no lights.
uint32_t GlBackend::LightSetFor(int layer, const RenderFrame& frame) const
{
    uint32_t set = 0;
    int used = 0;
    for (size_t i = 0; i < frame.Lights.size() && i < 32 && used < MAX_LIGHTS; ++i) {
        const LightData& light = frame.Lights[i];
        if (layer >= 0 && layer < 32 && (light.CullingMask & (1 << layer))) {
            set |= 1u << i;
            ++used;
        }
    }
    return set;
}

// Loads the lights of one set, plus the ambient colour. A program without uLightColor returns
// before anything is sent, uAmbient included.
void GlBackend::UseLights(Program& program, uint32_t lightSet, const RenderFrame& frame)
{
    GLint colorsAt = program.Find("uLightColor");
    if (colorsAt < 0) return;
    // The frame number fills the upper half and the light set the lower: frame 3 with set 5 gives
    // 0x300000005. A new frame thus always sends the lights again, which picks up any that moved
    // or changed colour.
    uint64_t serial = (_frame << 32) | lightSet;
    if (program.LightsSerial == serial) return;
    program.LightsSerial = serial;
    // Unused slots shine nothing, so the shaders need no light count.
    std::array<glm::vec3, MAX_LIGHTS> directions{}, colors{};
    // Slots left over keep this unit vector, while their colours stay zero from the initialisation
    // above.
    directions.fill({0.0f, -1.0f, 0.0f});
    int used = 0;
    for (size_t i = 0; i < frame.Lights.size() && i < 32 && used < MAX_LIGHTS; ++i)
        if (lightSet & (1u << i)) {
            // Closes the gaps in the set: with bits 0 and 2 set, light 0 goes to slot 0 and light
            // 2 to slot 1.
            directions[static_cast<size_t>(used)] = frame.Lights[i].Direction;
            colors[static_cast<size_t>(used)] = frame.Lights[i].Radiance;
            ++used;
        }
    // The count is in vectors, not floats. The array holds its vec3 values back to back, so a
    // pointer to the first one reaches them all.
    glUniform3fv(program.Find("uLightDir"), MAX_LIGHTS, glm::value_ptr(directions[0]));
    glUniform3fv(colorsAt, MAX_LIGHTS, glm::value_ptr(colors[0]));
    if (GLint at = program.Find("uAmbient"); at >= 0) glUniform3f(at, frame.Ambient.r, frame.Ambient.g, frame.Ambient.b);
}

// Alpha has its own factors so that blending keeps the target opaque. For a source of 1.0 at alpha
// 0.25 over 0.2, Alpha gives 0.25 + 0.15 = 0.4 and Additive gives 0.25 + 0.2 = 0.45. A target
// alpha of 1 stays 1 in both modes.
void GlBackend::ApplyBlend(BlendMode blend)
{
    if (blend == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    if (blend == BlendMode::Additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// GL 3.3 has no draw call that starts at a given instance, so the start is built into the
// attribute pointers. For first = 10 the base is 1280 bytes: the model's columns begin there, the
// tint at 1344 and the normals at 1360. The mesh's vertex array stays bound for the draw that
// follows.
void GlBackend::AttachInstances(GpuMesh& mesh, GLint first)
{
    glBindVertexArray(mesh.Vao);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    auto base = static_cast<uintptr_t>(first) * sizeof(Instance);
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + column * 16));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + 64));
    for (GLuint column = 0; column < 3; ++column)
        glVertexAttribPointer(8 + column, 3, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + 80 + column * 16));
}

// Gathers instances for all cameras before drawing anything, because the draws refer to the
// uploaded buffer by position. From then on _instances must not change until the frame ends.
void GlBackend::Render(const RenderFrame& frame)
{
    ++_frame;
    // Every camera's instances go into one buffer, uploaded once: the opaque runs first, then
    // the transparent meshes.
    _instances.clear();
    _opaqueBatches.assign(frame.Cameras.size(), {});
    for (size_t c = 0; c < frame.Cameras.size(); ++c) BatchOpaque(frame, frame.Cameras[c], _opaqueBatches[c]);
    GLint transparentCursor = QueueTransparent(frame);
    // Bound after the gathering, since MeshFor may have left a mesh's vertex buffer bound and
    // Upload writes to whatever is bound.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    Upload(_instanceCapacity, _instances.data(), _instances.size() * sizeof(Instance));

    ClearScreen(frame);
    for (size_t c = 0; c < frame.Cameras.size(); ++c) {
        const CameraView& view = frame.Cameras[c];
        ++_cameraSerial;
        BeginCamera(frame, view);
        DrawOpaque(_opaqueBatches[c], frame, view);
        // The cursor runs on from camera to camera, in the order in which QueueTransparent added
        // the instances.
        DrawTransparent(frame, view, transparentCursor);
        if (view.DrawsWorldCanvases) DrawWorldCanvases(frame, view);
    }
    DrawOverlay(frame);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    // Comes after the last draw, so a swept mesh is not needed by the current batches; the next
    // frame rebuilds them before drawing.
    if (_frame % CACHE_FRAMES == 0) SweepCaches();
}

// Turns one camera's visible opaque meshes into batches and appends their instances to _instances.
// Any compiling and uploading they need happens here, ahead of the drawing.
void GlBackend::BatchOpaque(const RenderFrame& frame, const CameraView& view, std::vector<Batch>& batches)
{
    std::vector<OpaqueDraw>& keyed = _opaqueScratch;
    keyed.clear();
    for (uint32_t index : view.Opaque) {
        const MeshDraw& draw = frame.Meshes[index];
        if (!draw.MeshData || draw.MeshData->Indices.empty()) continue;
        // Model[3] is the object's position, so this is its origin's depth along the view. A
        // camera at z = -10 looking along +z sees an object at z = 5 at distance 15.
        float distance = glm::dot(glm::vec3(draw.Model[3]) - view.Position, view.Forward);
        keyed.push_back({ProgramFor(*draw.MaterialData, Geometry::Mesh), draw.MaterialData,
                         MeshFor(*draw.MeshData), LightSetFor(draw.Layer, frame), draw.Mirrored, distance, index});
    }
    // Near to far inside each run, so the depth test spares the shading of hidden pixels.
    std::sort(keyed.begin(), keyed.end(), [](const OpaqueDraw& a, const OpaqueDraw& b) {
        // Comparing pointers serves only to bring equal ones together. The order this gives
        // between runs does not matter, as the batches are sorted again by distance below.
        return std::tie(a.Shader, a.MaterialData, a.MeshData, a.LightSet, a.Mirrored, a.Distance) <
               std::tie(b.Shader, b.MaterialData, b.MeshData, b.LightSet, b.Mirrored, b.Distance);
    });
    for (const OpaqueDraw& item : keyed) {
        // Any difference from the last batch opens a new one at the current end of _instances.
        // With 10 instances already there, runs of 3 and 2 become First 10, Count 3 and First 13,
        // Count 2. As each batch carries its own First, the batches can be reordered afterwards
        // without moving instances.
        Batch* last = batches.empty() ? nullptr : &batches.back();
        if (!last || last->Shader != item.Shader || last->MaterialData != item.MaterialData ||
            last->MeshData != item.MeshData || last->LightSet != item.LightSet || last->Mirrored != item.Mirrored)
            batches.push_back({item.Shader, item.MaterialData, item.MeshData, item.LightSet, item.Mirrored,
                               static_cast<GLint>(_instances.size()), 0});
        const MeshDraw& draw = frame.Meshes[item.Index];
        _instances.push_back({draw.Model, draw.Tint});
        // The sort put the nearest object at the front of its run, so the first distance is also
        // the smallest.
        if (batches.back().Count++ == 0) batches.back().Nearest = item.Distance;
    }
    // Runs whose nearest object is closest go first, so far runs meet a filled depth buffer.
    std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) { return a.Nearest < b.Nearest; });
}

// Adds an entry for every transparent mesh, even one with nothing to draw. DrawTransparent walks
// the same lists and counts in the same way, so a filter added here must be added there too.
GLint GlBackend::QueueTransparent(const RenderFrame& frame)
{
    // Transparent meshes go one by one, in their sorted order, after the opaque runs.
    const auto first = static_cast<GLint>(_instances.size());
    for (const CameraView& view : frame.Cameras)
        for (const TransparentDraw& item : view.Transparent)
            if (item.What == TransparentDraw::Kind::Mesh)
                _instances.push_back({frame.Meshes[item.MeshIndex].Model, frame.Meshes[item.MeshIndex].Tint});
    return first;
}

void GlBackend::ClearScreen(const RenderFrame& frame)
{
    glViewport(0, 0, frame.Width, frame.Height);
    // glClear obeys the scissor and the depth mask, and earlier drawing may have changed both, so
    // they are reset before the clear.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Black where no camera draws; skipped when the first camera clears the whole screen anyway.
    bool firstClearsAll = !frame.Cameras.empty() && frame.Cameras[0].Clear == CameraClearFlags::SolidColor &&
                          CoversScreen(frame.Cameras[0], frame);
    if (!firstClearsAll) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

// PixelRect holds x, y, width and height. On a 1920 x 1080 frame, (0, 0, 1920, 1080) covers the
// screen and (0, 0, 960, 1080) does not.
bool GlBackend::CoversScreen(const CameraView& view, const RenderFrame& frame)
{
    return view.PixelRect.x <= 0.0f && view.PixelRect.y <= 0.0f && view.PixelRect.z >= static_cast<float>(frame.Width) &&
           view.PixelRect.w >= static_cast<float>(frame.Height);
}

// Limits drawing to the camera's rectangle and applies its clear mode. With Nothing, the colours
// and depth of earlier cameras remain, so this camera's objects can be hidden behind theirs.
void GlBackend::BeginCamera(const RenderFrame& frame, const CameraView& view)
{
    auto x = static_cast<GLint>(view.PixelRect.x), y = static_cast<GLint>(view.PixelRect.y);
    auto w = static_cast<GLsizei>(view.PixelRect.z), h = static_cast<GLsizei>(view.PixelRect.w);
    glViewport(x, y, w, h);
    // The viewport does not confine glClear; the scissor does. Without it a camera covering part
    // of the screen would wipe the rest.
    glScissor(x, y, w, h);
    // A scissored clear is drawn pixel by pixel in a software driver; a whole-screen one is
    // nearly free, so the scissor is only on for cameras that draw part of the screen.
    if (CoversScreen(view, frame)) glDisable(GL_SCISSOR_TEST);
    else glEnable(GL_SCISSOR_TEST);
    // The previous camera's transparent pass turned depth writes off, and a depth clear has no
    // effect while they are off.
    glDepthMask(GL_TRUE);
    if (view.Clear == CameraClearFlags::SolidColor) {
        glClearColor(view.Background.r, view.Background.g, view.Background.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (view.Clear == CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    // Lets a surface at exactly the stored depth pass, which GL's default comparison would reject.
    glDepthFunc(GL_LEQUAL);
}

void GlBackend::DrawOpaque(const std::vector<Batch>& batches, const RenderFrame& frame, const CameraView& view)
{
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    for (const Batch& batch : batches) {
        // The skipped instances stay in the buffer, but other batches are unaffected because they
        // have their own start.
        if (!batch.Shader) continue;
        UseMaterial(*batch.Shader, *batch.MaterialData);
        UseCamera(*batch.Shader, view);
        UseLights(*batch.Shader, batch.LightSet, frame);
        // The view turns the left-handed world into GL's right-handed space, so outside faces
        // wind clockwise on screen; a mirrored object winds the other way.
        glFrontFace(batch.Mirrored ? GL_CCW : GL_CW);
        AttachInstances(*batch.MeshData, batch.First);
        // The null pointer is an offset of 0 into the mesh's own index buffer, and Count repeats
        // the mesh once per instance.
        glDrawElementsInstanced(GL_TRIANGLES, batch.MeshData->IndexCount, GL_UNSIGNED_INT, nullptr, batch.Count);
    }
    glFrontFace(GL_CW);
}

// Draws the items in the order the frame lists them, one call each, since blending depends on that
// order and batching would break it. Depth writes stay off afterwards, until the next BeginCamera
// or the end of Render.
void GlBackend::DrawTransparent(const RenderFrame& frame, const CameraView& view, GLint& instanceCursor)
{
    // No depth writes, back to front, both sides.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    for (const TransparentDraw& item : view.Transparent) {
        if (item.What == TransparentDraw::Kind::Particles) {
            // The cast is not checked: What must agree with the real type of Source, here and for
            // trails.
            DrawParticles(static_cast<const ParticleSystem&>(*item.Source), frame, view);
        } else if (item.What == TransparentDraw::Kind::Trail) {
            DrawTrail(static_cast<const TrailRenderer&>(*item.Source), frame, view);
        } else {
            const MeshDraw& draw = frame.Meshes[item.MeshIndex];
            // Advanced before any of the skips below, because QueueTransparent stored an instance
            // for this mesh regardless. Otherwise every later mesh would be drawn with its
            // neighbour's matrix and tint.
            GLint first = instanceCursor++;
            if (!draw.MeshData || draw.MeshData->Indices.empty()) continue;
            Program* program = ProgramFor(*draw.MaterialData, Geometry::Mesh);
            if (!program) continue;
            GpuMesh* mesh = MeshFor(*draw.MeshData);
            UseMaterial(*program, *draw.MaterialData);
            UseCamera(*program, view);
            UseLights(*program, LightSetFor(draw.Layer, frame), frame);
            ApplyBlend(draw.MaterialData->Blend());
            AttachInstances(*mesh, first);
            glDrawElementsInstanced(GL_TRIANGLES, mesh->IndexCount, GL_UNSIGNED_INT, nullptr, 1);
        }
    }
}

// Draws a whole system with one instanced call, working out each particle's world position, size
// and colour on the CPU.
void GlBackend::DrawParticles(const ParticleSystem& system, const RenderFrame& frame, const CameraView& view)
{
    const auto& particles = system.Particles();
    if (particles.empty()) return;
    const Material& material = system.SharedMaterial() ? *system.SharedMaterial() : *Materials::Get("Particles");
    Program* program = ProgramFor(material, Geometry::Billboard);
    if (!program) return;
    // Far particles first, so alpha blending reads right inside one system.
    _particleScratch.clear();
    Color tint = system.GetColor();
    glm::vec4 tintVector(tint.r, tint.g, tint.b, tint.a);
    std::vector<std::pair<float, size_t>> order;
    order.reserve(particles.size());
    for (size_t i = 0; i < particles.size(); ++i) {
        glm::vec3 at = system.WorldPosition(particles[i]);
        _particleScratch.push_back({glm::vec4(at, system.SizeOf(particles[i])), system.ColorOf(particles[i]).ToVec4() * tintVector});
        // Keeps each particle's depth with its index, so the order can be sorted without moving
        // the particle data itself.
        order.emplace_back(glm::dot(at - view.Position, view.Forward), i);
    }
    // Only alpha blending depends on order here: depths of 4, 9 and 6 are drawn as 9, 6, 4.
    // Additive particles sum to the same colour in whichever order they come, so they are spared
    // the sort.
    if (material.Blend() == BlendMode::Alpha) {
        std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
        std::vector<ParticleInstance> sorted;
        sorted.reserve(order.size());
        for (auto& [depth, index] : order) sorted.push_back(_particleScratch[index]);
        _particleScratch.swap(sorted);
    }
    UseMaterial(*program, material);
    UseCamera(*program, view);
    // An empty light set: a program that reads lights gets black light colours and the ambient
    // colour.
    UseLights(*program, 0, frame);
    ApplyBlend(material.Blend());
    glBindVertexArray(_billboardVao);
    glBindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
    Upload(_particleCapacity, _particleScratch.data(), _particleScratch.size() * sizeof(ParticleInstance));
    glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(_particleScratch.size()));
}

// Builds a ribbon through the recorded points, ending at the trail's current head, and turns it
// towards the camera. The vertices depend on the view, so they are made anew for each camera.
void GlBackend::DrawTrail(const TrailRenderer& trail, const RenderFrame& frame, const CameraView& view)
{
    std::vector<glm::vec3> points;
    std::vector<float> ages;
    for (const auto& point : trail.Points()) {
        points.push_back(point.Position);
        ages.push_back(trail.Now() - point.Born);
    }
    glm::vec3 head = trail.Head();
    // The head joins as a point of age 0 unless the last recorded point is already there; a second
    // point at the same place would make a segment without length.
    if (points.empty() || glm::distance(points.back(), head) > 1e-5f) {
        points.push_back(head);
        ages.push_back(0.0f);
    }
    if (points.size() < 2) return;
    const Material& material = trail.SharedMaterial() ? *trail.SharedMaterial() : *Materials::Get("Particles");
    Program* program = ProgramFor(material, Geometry::Strip);
    if (!program) return;
    // Keeps the division below from dividing by zero when Time is 0 or negative.
    float lifetime = std::max(trail.Time, 1e-3f);
    Color tint = trail.GetColor();
    _stripScratch.clear();
    for (size_t i = 0; i < points.size(); ++i) {
        // Runs from the previous point to the next, so a bend gets a direction between its two
        // segments. At either end the missing neighbour is replaced by the point itself.
        glm::vec3 along = points[std::min(i + 1, points.size() - 1)] - points[i > 0 ? i - 1 : 0];
        glm::vec3 toCamera = view.Position - points[i];
        // At right angles to both the trail and the line to the camera, which turns the ribbon's
        // flat side to the viewer.
        glm::vec3 side = glm::cross(along, toCamera);
        float length = glm::length(side);
        // The cross product vanishes where the trail points straight at the camera or its points
        // coincide. The camera's up direction then serves, instead of a division by almost zero.
        side = length > 1e-6f ? side / length : view.Up;
        // 0 at the head, 1 where the oldest point is about to vanish.
        float t = std::clamp(ages[i] / lifetime, 0.0f, 1.0f);
        // With a StartWidth of 0.4, an EndWidth of 0 and a lifetime of 2, a point aged 0.5 has t =
        // 0.25 and a width of 0.3.
        float width = trail.StartWidth + (trail.EndWidth - trail.StartWidth) * t;
        glm::vec4 color = Lerp(trail.StartColor, trail.EndColor, t).ToVec4() * glm::vec4(tint.r, tint.g, tint.b, tint.a);
        // Two vertices per point, one on each side, in the alternating order a triangle strip
        // needs: 3 points give 6 vertices and 4 triangles.
        _stripScratch.push_back({points[i] + side * width * 0.5f, {t, 1.0f}, color});
        _stripScratch.push_back({points[i] - side * width * 0.5f, {t, 0.0f}, color});
    }
    UseMaterial(*program, material);
    UseCamera(*program, view);
    UseLights(*program, 0, frame);
    ApplyBlend(material.Blend());
    glBindVertexArray(_stripVao);
    glBindBuffer(GL_ARRAY_BUFFER, _stripBuffer);
    Upload(_stripCapacity, _stripScratch.data(), _stripScratch.size() * sizeof(StripVertex));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(_stripScratch.size()));
}

// Canvases go one at a time because each has its own matrix from canvas pixels to the world.
void GlBackend::DrawWorldCanvases(const RenderFrame& frame, const CameraView& view)
{
    for (const UI::CanvasDraw& canvas : UI::FrameDrawList()) {
        if (!canvas.WorldSpace || canvas.Quads.empty()) continue;
        // Lets nearer objects in the scene hide the canvas.
        glEnable(GL_DEPTH_TEST);
        DrawCanvases({&canvas}, view.Projection * view.View * canvas.PixelsToWorld, true, frame.Height);
    }
}

void GlBackend::DrawOverlay(const RenderFrame& frame)
{
    // The interface, over everything.
    glViewport(0, 0, frame.Width, frame.Height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    std::vector<const UI::CanvasDraw*> overlay;
    for (const UI::CanvasDraw& canvas : UI::FrameDrawList())
        if (!canvas.WorldSpace && !canvas.Quads.empty()) overlay.push_back(&canvas);
    if (overlay.empty()) return;
    // Screen pixels, y down, to clip space.
    glm::mat4 pixels(1.0f);
    // Clamped to 1 so that a frame of no size does not divide by zero. For 1920 x 1080, the pixel
    // (960, 270) maps to x = 960 * 2 / 1920 - 1 = 0 and y = 1 - 270 * 2 / 1080 = 0.5.
    pixels[0][0] = 2.0f / static_cast<float>(std::max(1, frame.Width));
    pixels[1][1] = -2.0f / static_cast<float>(std::max(1, frame.Height));
    pixels[3][0] = -1.0f;
    pixels[3][1] = 1.0f;
    DrawCanvases(overlay, pixels, false, frame.Height);
}

// Puts the quads of all the given canvases into one vertex upload, then draws them as runs of
// neighbours that share texture, blending and clip. Quads are never reordered, since later ones
// must cover earlier ones.
void GlBackend::DrawCanvases(const std::vector<const UI::CanvasDraw*>& canvases, const glm::mat4& projection, bool world,
                             int screenHeight)
{
    _uiScratch.clear();
    struct Run {
        std::shared_ptr<const UI::Texture2D> Texture;
        glm::vec4 Clip;
        bool Blend;
        size_t FirstQuad, Quads;
    };
    std::vector<Run> runs;
    for (const UI::CanvasDraw* canvas : canvases)
        for (const UI::DrawQuad& quad : canvas->Quads) {
            // Invisible quads (a fade at rest, a hidden group) would still cost their pixels;
            // a solid opaque quad needs no blending, which saves reading the pixels under it.
            if (quad.Tint.a <= 0.0f) continue;
            // A textured quad always blends, because its picture may have see-through pixels even
            // when the tint is opaque.
            bool blend = quad.Texture || quad.Tint.a < 1.0f;
            // World canvases are clipped per pixel from the vertex data, so differing clips can
            // share a run. Overlay clips use the scissor, which is fixed during a draw call, so a
            // new clip needs a new run.
            bool sameClip = world || (!runs.empty() && runs.back().Clip == quad.Clip);
            // Only neighbours are joined: quads with textures A, A, B, A make three runs, because
            // moving the last A forward would change what covers what.
            if (runs.empty() || runs.back().Texture != quad.Texture || runs.back().Blend != blend || !sameClip)
                runs.push_back({quad.Texture, quad.Clip, blend, _uiScratch.size() / 4, 0});
            ++runs.back().Quads;
            glm::vec4 tint = quad.Tint.ToVec4();
            for (int corner = 0; corner < 4; ++corner)
                _uiScratch.push_back({quad.Corners[corner], quad.Uv[corner], tint, quad.Clip});
        }
    size_t quads = _uiScratch.size() / 4;
    if (quads == 0) return;
    glBindVertexArray(_uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, _uiVertices);
    Upload(_uiCapacity, _uiScratch.data(), _uiScratch.size() * sizeof(UiVertex));
    // Grows to at least double: with room for 100 quads, a request for 120 makes 200. Quad 2 gets
    // the indices 8, 9, 10, 8, 10, 11. The upload reaches _uiIndices because _uiVao is bound.
    if (quads > _uiIndexQuads) {
        _uiIndexQuads = std::max(quads, _uiIndexQuads * 2);
        std::vector<uint32_t> indices;
        indices.reserve(_uiIndexQuads * 6);
        for (uint32_t q = 0; q < _uiIndexQuads; ++q)
            for (uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + corner);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    }
    // The runs may use different variants and each program keeps its own copy of the matrix, so it
    // is set in all four.
    for (auto& row : _uiPrograms)
        for (auto& program : row) {
            glUseProgram(program->Id);
            glUniformMatrix4fv(program->Find("uMatrix"), 1, GL_FALSE, glm::value_ptr(projection));
        }
    // Quads of a canvas share a plane and rely on drawing order, so they leave the depth buffer
    // alone.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    ApplyBlend(BlendMode::Alpha);
    if (!world) {
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_SCISSOR_TEST);
    }
    glActiveTexture(GL_TEXTURE0);
    for (const Run& run : runs) {
        bool textured = run.Texture != nullptr;
        // The flags serve as indices: world canvases take the variant built with CLIP, overlay
        // canvases the one without.
        glUseProgram(_uiPrograms[textured][world]->Id);
        ApplyBlend(run.Blend ? BlendMode::Alpha : BlendMode::Opaque);
        if (textured) glBindTexture(GL_TEXTURE_2D, TextureFor(run.Texture, false));
        if (!world) {
            // Clip pixels run down from the top; the scissor runs up from the bottom.
            float x0 = std::clamp(std::floor(run.Clip.x), 0.0f, 65535.0f), x1 = std::clamp(std::ceil(run.Clip.z), 0.0f, 65535.0f);
            // Rounded outwards so that partly covered pixels are kept. The clamp brings the
            // default clip of plus or minus 1e9 down to 0 ... 65535 before it becomes an integer.
            float top = std::clamp(std::floor(run.Clip.y), 0.0f, 65535.0f), bottom = std::clamp(std::ceil(run.Clip.w), 0.0f, 65535.0f);
            auto height = static_cast<float>(screenHeight);
            // On a screen 1080 high, a clip from 100 to 300 below the top becomes 780 to 980 above
            // the bottom.
            float y0 = std::max(0.0f, height - bottom), y1 = std::max(0.0f, height - top);
            // Nothing of the run can show, and a negative size would be a GL error.
            if (x1 <= x0 || y1 <= y0) continue;
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(y0), static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
        }
        // Each quad has 6 indices of 4 bytes, so a run starting at quad 10 begins 240 bytes into
        // the index buffer.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.Quads * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(run.FirstQuad * 6 * sizeof(uint32_t)));
    }
    glDisable(GL_SCISSOR_TEST);
}

// Writes to the start of the buffer and enlarges it first if needed, to at least twice its size:
// from 1000 bytes, a request for 1100 makes 2000 and one for 5000 makes 5000. Old data past
// `bytes` remains, so draws must use the current count.
void GlBackend::Upload(size_t& capacity, const void* data, size_t bytes)
{
    if (bytes > capacity) {
        capacity = std::max<size_t>(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Meshes go by time since last use and textures by whether their picture still exists, so a
// texture is kept while its owner holds it, however long it goes undrawn.
void GlBackend::SweepCaches()
{
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        // As this runs every 600 frames, a mesh is dropped between 601 and 1200 frames after its
        // last use. If it is drawn again later, MeshFor uploads it anew.
        if (_frame - it->second.LastUsed > CACHE_FRAMES) {
            glDeleteVertexArrays(1, &it->second.Vao);
            glDeleteBuffers(1, &it->second.Vertices);
            glDeleteBuffers(1, &it->second.Indices);
            it = _meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.Source.expired()) {
            glDeleteTextures(1, &it->second.Id);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

// Reads a rectangle given from the bottom-left corner and returns its rows from the top. When it
// fails, `rgb` is left as it was.
bool GlBackend::ReadPixels(int x, int y, int width, int height, std::vector<uint8_t>& rgb)
{
    if (width <= 0 || height <= 0) return false;
    std::vector<uint8_t> upward(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // Rows are packed without gaps. A row of 5 pixels is 15 bytes, which GL's default alignment of
    // 4 would stretch to 16, and the rows would no longer fit the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, upward.data());
    if (glGetError() != GL_NO_ERROR) return false;
    rgb.resize(upward.size());
    size_t row = static_cast<size_t>(width) * 3;
    // Turns the picture over: for a height of 3, the output rows 0, 1, 2 come from the GL rows 2,
    // 1, 0.
    for (int r = 0; r < height; ++r)
        std::memcpy(rgb.data() + static_cast<size_t>(r) * row, upward.data() + static_cast<size_t>(height - 1 - r) * row, row);
    return true;
}

} // namespace

// Needs a current GL context. If setup fails the half-built backend is destroyed and the caller
// gets null.
std::unique_ptr<RenderBackend> MakeGlBackend()
{
    auto backend = std::make_unique<GlBackend>();
    if (!backend->Init()) return nullptr;
    return backend;
}

} // namespace Engine
