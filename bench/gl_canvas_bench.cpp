// SPDX-License-Identifier: MIT
// One 1280 x 800 frame of the OpenGL 3D canvas: a lit, textured, curved 40 x 40 grid
// through the camera, six textured screen panels, one 1024 x 768 texture changed and
// uploaded again, and the whole frame read back; with and without 4x multisampling.
// Beside it, in the same run and on the same context, a plain GL program does the same
// draws with its own minimal shader and static buffers, as a hand-written renderer would.
#include <benchmark/benchmark.h>

// Defined before glcorearb.h is included, so that the header declares the GL functions themselves;
// this file calls them directly and not through function pointers.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/core/values/qe_material.h"
#include "scene3d/core/values/qe_mesh.h"
#include "scene3d/gl/gl_context.h"
#include "scene3d/gl/qe_canvas_gl.h"
#include "scene3d/gl/qe_gl_library.h"
#include "vector/host/codec/image_codec.h"

namespace ko {
namespace {

constexpr int Width = 1280, Height = 800;
constexpr int Cells = 40;
constexpr int PanelCount = 6;

// With Cells = 40, the grid has 41 x 41 = 1681 vertices and 40 x 40 x 2 = 3200 triangles, which is
// 9600 indices. The largest index, 1680, fits the 16-bit index type.
void MakeGrid(TqeMeshData& Mesh) {
  for (int Y = 0; Y <= Cells; ++Y)
    for (int X = 0; X <= Cells; ++X) {
      const float U = static_cast<float>(X) / Cells, V = static_cast<float>(Y) / Cells;
      const float PX = U * 2 - 1, PY = V * 2 - 1;
      // The height is 0.3 sin(pi PX) cos(pi PY); for example, PX = 0.5 and PY = 0 gives a height
      // of 0.3. The normals start at zero and are computed by CalcNormals.
      Mesh.Vertices.push_back({PX, PY, 0.3f * std::sin(PX * 3.14159f) * std::cos(PY * 3.14159f), 0, 0, 0, U, V});
    }
  for (int Y = 0; Y < Cells; ++Y)
    for (int X = 0; X < Cells; ++X) {
      const auto I = static_cast<std::uint16_t>(Y * (Cells + 1) + X);
      const auto Below = static_cast<std::uint16_t>(I + Cells + 1);
      // Each cell becomes two triangles: (I, I+1, Below) and (Below, I+1, Below+1).
      for (std::uint16_t K : {I, static_cast<std::uint16_t>(I + 1), Below, Below, static_cast<std::uint16_t>(I + 1),
                              static_cast<std::uint16_t>(Below + 1)})
        Mesh.Indices.push_back(K);
    }
  // Normals are computed only after the indices exist, because they come from the triangles.
  Mesh.CalcNormals();
}

void Fill(TqeBitmap& Bitmap, std::uint32_t Seed) {
  std::uint32_t* Bits = nullptr;
  // If the bitmap cannot be locked, it is left as it was.
  if (!Bitmap.LockBits(Bits, true)) return;
  const std::int32_t W = Bitmap.GetWidth(), H = Bitmap.GetHeight();
  for (std::int32_t Y = 0; Y < H; ++Y)
    for (std::int32_t X = 0; X < W; ++X)
      Bits[Y * W + X] = 0xFF000000u | ((static_cast<std::uint32_t>(X) + Seed) & 0xFF) << 16 |
                        (static_cast<std::uint32_t>(Y) & 0xFF) << 8 | ((X ^ Y) & 0x40 ? 0xC0u : 0x20u);
  Bitmap.UnlockBits();
}

// Both benchmarks draw from this one scene, so the canvas and the plain program use the same mesh,
// textures and camera.
struct TScene {
  TqeMeshData Grid;
  TqeBitmap GridTexture{256, 256};
  // Big is panel 0's texture; it is filled again every frame, so it has to be uploaded again every
  // frame.
  TqeBitmap Big{1024, 768};
  std::vector<std::unique_ptr<TqeBitmap>> PanelTextures;
  TqeMeshData Panel;
  // The eye is at (0, -3, 2.5) and looks along (0, 3, -2.5), which is toward the origin, with z as
  // up. The fourth component is 1 for a point and 0 for a direction.
  TqeMatrix View = qeMatrixLookAtDirRH({0, -3, 2.5f, 1}, {0, 3, -2.5f, 0}, {0, 0, 1, 0});
  // Scaling by 1.6 stretches the grid's -1..1 extent to -1.6..1.6.
  TqeMatrix World = qeScaleMatrix(1.6f, 1.6f, 1.6f);
  TScene() {
    MakeGrid(Grid);
    Fill(GridTexture, 7);
    Fill(Big, 0);
    // Only five textures are made here, because panel 0 uses Big.
    for (int I = 0; I < PanelCount - 1; ++I) {
      PanelTextures.push_back(std::make_unique<TqeBitmap>(256, 256));
      Fill(*PanelTextures.back(), static_cast<std::uint32_t>(I * 40));
    }
    // This is a unit quad facing -Z with texture coordinates at its corners; FillMesh sizes it to
    // 200 x 150 for each panel.
    Panel.Vertices = {
        {0, 0, 0, 0, 0, -1, 0, 0}, {1, 0, 0, 0, 0, -1, 1, 0}, {1, 1, 0, 0, 0, -1, 1, 1}, {0, 1, 0, 0, 0, -1, 0, 1}};
    Panel.Indices = {0, 1, 2, 0, 2, 3};
  }
  TqeBitmap& PanelTexture(int I) { return I == 0 ? Big : *PanelTextures[static_cast<std::size_t>(I - 1)]; }
  // The left edges are 20, 226, ... 1050. With a width of 200, the last panel ends at 1250, inside
  // the 1280 px frame, and neighbouring panels are 6 px apart.
  static float PanelLeft(int I) { return 20.f + static_cast<float>(I) * 206.f; }
};

// The scene is built on first use and then shared by both benchmarks and both of their arguments.
TScene& Scene() {
  static TScene Instance;
  return Instance;
}

bool Ready() {
  // Initialization runs once. A failure is remembered, so each benchmark skips itself with an
  // error instead of trying again.
  static const bool Ok = InitializeScene3DGL();
  return Ok;
}

void CanvasFrame(benchmark::State& State) {
  if (!Ready()) return State.SkipWithError("no OpenGL context");
  TScene& S = Scene();
  // Argument 1 selects the quality that the label below reports as 4x multisampling; argument 0
  // selects the one without.
  const auto Quality = State.range(0) ? TqeQuality::qeSuperHighQuality : TqeQuality::qeLowQuality;
  TkoOwned<TqeCanvas> Canvas = Default3DCanvasClass->CreateFromWindow(nullptr, Width, Height, false, Quality);
  TkoOwned<TqeLight> Sun(new TqeLight(nullptr));
  std::uint32_t Frame = 0;
  for (auto _ : State) {
    // The seed changes on every frame, starting at 1, so Big's contents really change and the
    // canvas cannot reuse its earlier upload.
    Fill(S.Big, ++Frame);
    TqeCanvas& C = *Canvas;
    // Frame state is reset and the light is added again on every frame, so each pass sets up a
    // whole frame from the start.
    C.ResetFrameState();
    C.SetLighting(true);
    C.SetAmbientColor(0xFF303030u);
    C.SetViewMatrix(S.View);
    C.AddLight(Sun.get());
    // If the frame cannot begin, the benchmark is skipped and the function returns.
    if (!C.BeginScene()) return State.SkipWithError("the frame did not start");
    using RS = TqeRenderState;
    for (RS Entry : {RS::qeRsGouraud, RS::qeRsCameraProjection, RS::qeRsZWriteOn, RS::qeRsLightingOn,
                     RS::qeRsFilterLinear, RS::qeRsCullCCW, RS::qeRsZTestOn, RS::qeRsBlendAlpha})
      C.SetRenderState(Entry);
    C.Clear(0xFF102030u);
    // Culling is turned off for the grid; the plain program never enables culling either.
    C.SetRenderState(RS::qeRsCullNone);
    C.SetMatrix(S.World);
    TqeMaterial& M = *C.GetMaterial();
    M.SetLighting(true);
    M.SetTexture(&S.GridTexture);
    M.SetDiffuseColor(0xFFFFFFFFu);
    C.FillMesh({0, 0, 0, 1}, {1, 1, 1, 0}, S.Grid, 1);
    // The panels are drawn in pixel coordinates without depth writes, like PixelMatrix and
    // glDepthMask(GL_FALSE) in the plain program.
    C.SetRenderState(RS::qeRsScreenProjection);
    C.SetRenderState(RS::qeRsZWriteOff);
    C.SetMatrix(IdentityMatrix3D);
    M.SetLighting(false);
    for (int I = 0; I < PanelCount; ++I) {
      M.SetTexture(&S.PanelTexture(I));
      // Each panel is 200 x 150 px at y = 600, drawn with opacity 0.9, the same opacity the plain
      // program passes for the panels.
      C.FillMesh({TScene::PanelLeft(I), 600, 0, 1}, {200, 150, 1, 0}, S.Panel, 0.9f);
    }
    C.EndScene();
    // Reading the frame's bits after EndScene includes the readback in the timing. The
    // dynamic_cast to a reference throws std::bad_cast if the canvas is not a TqeCanvasGL.
    benchmark::DoNotOptimize(dynamic_cast<TqeCanvasGL&>(C).GetFrame().GetBits()[0]);
  }
  State.SetLabel(Quality == TqeQuality::qeLowQuality ? "no multisampling" : "4x multisampling");
  // GL_BENCH_FRAME=picture.png keeps the last frame, to look at.
  if (const char* File = std::getenv("GL_BENCH_FRAME")) {
    // The image codec is registered only when a frame is to be saved.
    RegisterImageCodec();
    dynamic_cast<TqeCanvasGL&>(*Canvas).GetFrame().SaveToFile(File);
  }
}
// UseRealTime measures wall-clock time, which includes GPU work and the readback and not only CPU
// time. Each argument runs for at least 2 s.
BENCHMARK(CanvasFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// --- the plain GL program ---

constexpr const char* PlainVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoord;
uniform mat4 uMatrix;
uniform mat3 uNormal;
uniform vec3 uLight;
uniform bool uLit;
uniform float uOpacity;
out vec4 vColor;
out vec2 vTexCoord;
void main() {
  gl_Position = uMatrix * vec4(aPosition, 1.0);
  float Light = uLit ? clamp(0.6 + max(dot(normalize(uNormal * aNormal), uLight), 0.0), 0.0, 1.0) : 1.0;
  vColor = vec4(vec3(Light) * uOpacity, uOpacity);
  vTexCoord = aTexCoord;
}
)";
// The vertex shader multiplies the colour by uOpacity and sets alpha to uOpacity, so the output is
// premultiplied. This matches the blend of GL_ONE and GL_ONE_MINUS_SRC_ALPHA set before the loop.
constexpr const char* PlainFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D uTexture;
out vec4 FragColor;
void main() { FragColor = texture(uTexture, vTexCoord) * vColor; }
)";

// Returns the new shader's name so it can be attached to the program.
GLuint Shader(GLenum Kind, const char* Source) {
  GLuint S = glCreateShader(Kind);
  glShaderSource(S, 1, &Source, nullptr);
  glCompileShader(S);
  return S;
}

// A maximum level of 0 makes the texture complete with a single level, and together with the
// linear min filter no mipmaps are needed. GL_BGRA with GL_UNSIGNED_INT_8_8_8_8_REV reads each
// 32-bit pixel as 0xAARRGGBB, the packing that Fill writes.
GLuint Texture(const TqeBitmap& Bitmap) {
  GLuint T = 0;
  glGenTextures(1, &T);
  glBindTexture(GL_TEXTURE_2D, T);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Bitmap.GetWidth(), Bitmap.GetHeight(), 0, GL_BGRA,
               GL_UNSIGNED_INT_8_8_8_8_REV, Bitmap.GetBits());
  return T;
}

void PlainFrame(benchmark::State& State) {
  if (!Ready()) return State.SkipWithError("no OpenGL context");
  TScene& S = Scene();
  // The plain program draws on the canvas's own GL context, which is why the cache is invalidated
  // at the end.
  qeGLContext()->MakeCurrent();
  const GLsizei Samples = State.range(0) ? 4 : 0;
  GLuint Program = glCreateProgram();
  glAttachShader(Program, Shader(GL_VERTEX_SHADER, PlainVertex));
  glAttachShader(Program, Shader(GL_FRAGMENT_SHADER, PlainFragment));
  glLinkProgram(Program);
  // Framebuffers[0] is the single-sample colour target that is read back. Framebuffers[1] holds
  // the multisampled colour plus the depth-stencil buffer.
  GLuint Framebuffers[2], Renderbuffers[3];
  glGenFramebuffers(2, Framebuffers);
  glGenRenderbuffers(3, Renderbuffers);
  glBindFramebuffer(GL_FRAMEBUFFER, Framebuffers[0]);
  glBindRenderbuffer(GL_RENDERBUFFER, Renderbuffers[0]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, Width, Height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, Renderbuffers[0]);
  glBindFramebuffer(GL_FRAMEBUFFER, Framebuffers[1]);
  glBindRenderbuffer(GL_RENDERBUFFER, Renderbuffers[1]);
  // With Samples = 0, multisample storage is ordinary single-sample storage, so the same code
  // serves both arguments.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, Samples, GL_RGBA8, Width, Height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, Renderbuffers[1]);
  glBindRenderbuffer(GL_RENDERBUFFER, Renderbuffers[2]);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, Samples, GL_DEPTH24_STENCIL8, Width, Height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, Renderbuffers[2]);

  // Static buffers: the grid, then the six panels in pixels.
  std::vector<float> Vertices;
  // Vertices are interleaved as 8 floats (position, normal, texture coordinates), a stride of 32
  // bytes, which matches the attribute pointers below.
  for (const TqeTexVertexNormal& V : S.Grid.Vertices)
    Vertices.insert(Vertices.end(), {V.X, V.Y, V.Z, V.NX, V.NY, V.NZ, V.U, V.V});
  std::vector<std::uint16_t> Indices = S.Grid.Indices;
  for (int I = 0; I < PanelCount; ++I) {
    const float L = TScene::PanelLeft(I), T = 600, R = L + 200, B = T + 150;
    // Base is the number of vertices already in the buffer, so the first panel starts at 1681,
    // right after the grid.
    const auto Base = static_cast<std::uint16_t>(Vertices.size() / 8);
    for (auto [X, Y, U, V] : {std::array{L, T, 0.f, 0.f}, {R, T, 1.f, 0.f}, {R, B, 1.f, 1.f}, {L, B, 0.f, 1.f}})
      Vertices.insert(Vertices.end(), {X, Y, 0, 0, 0, -1, U, V});
    for (int K : {0, 1, 2, 0, 2, 3}) Indices.push_back(static_cast<std::uint16_t>(Base + K));
  }
  GLuint VertexArray, Buffers[2];
  glGenVertexArrays(1, &VertexArray);
  glBindVertexArray(VertexArray);
  glGenBuffers(2, Buffers);
  glBindBuffer(GL_ARRAY_BUFFER, Buffers[0]);
  // Sizes are in bytes: 4 per float and 2 per 16-bit index.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Vertices.size() * 4), Vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(Indices.size() * 2), Indices.data(), GL_STATIC_DRAW);
  for (GLuint A : {0u, 1u, 2u}) glEnableVertexAttribArray(A);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
  GLuint GridTexture = Texture(S.GridTexture);
  std::vector<GLuint> PanelTextures;
  // PanelTextures[0] is made from Big and is the one updated every frame.
  for (int I = 0; I < PanelCount; ++I) PanelTextures.push_back(Texture(S.PanelTexture(I)));

  // The projection has a 45-degree field of view, an aspect of 1280 / 800 = 1.6, and near and far
  // planes at 1 and 1000.
  const TqeMatrix Projection = qeMatrixPerspectiveFovRH(3.14159265f / 4, float(Width) / Height, 1, 1000);
  // The camera and the grid never move, so the full transform is combined once, outside the loop.
  const TqeMatrix GridMatrix = qeMatrixMultiply(qeMatrixMultiply(S.World, S.View), Projection);
  // Top is 0 and bottom is Height, so y grows downward, as panel pixels do.
  const TqeMatrix PixelMatrix = qeMatrixOrthoOffCenterRH(0, Width, Height, 0, -1, 1);
  // The identity normal matrix works because the world transform is a uniform scale, and the
  // shader normalizes the result.
  const float Normal[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const GLint MatrixAt = glGetUniformLocation(Program, "uMatrix"), LitAt = glGetUniformLocation(Program, "uLit"),
              OpacityAt = glGetUniformLocation(Program, "uOpacity");
  std::vector<std::uint32_t> Pixels(std::size_t(Width) * Height);
  glUseProgram(Program);
  // The program stays bound for the whole run, so uniforms that never change are set once.
  glUniformMatrix3fv(glGetUniformLocation(Program, "uNormal"), 1, GL_FALSE, Normal);
  glUniform3f(glGetUniformLocation(Program, "uLight"), 0, -0.6f, 0.8f);
  glViewport(0, 0, Width, Height);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (!Samples) {
    // Without samples the frame is drawn straight into the target read back.
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffers[0]);
    // With no multisampling, the single-sample depth-stencil buffer is attached to Framebuffers[0]
    // as well, so depth testing works in the target that is read back.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, Renderbuffers[2]);
  }
  std::uint32_t Frame = 0;
  for (auto _ : State) {
    Fill(S.Big, ++Frame);
    glBindFramebuffer(GL_FRAMEBUFFER, Samples ? Framebuffers[1] : Framebuffers[0]);
    glClearColor(0.06f, 0.12f, 0.19f, 1);
    // The depth mask is turned back on before the clear, because glClear respects it and the
    // previous frame left it off after the panels.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, GridTexture);
    glUniformMatrix4fv(MatrixAt, 1, GL_FALSE, &GridMatrix.M[0][0]);
    glUniform1i(LitAt, 1);
    glUniform1f(OpacityAt, 1);
    // The grid's indices start at offset 0 of the index buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(S.Grid.Indices.size()), GL_UNSIGNED_SHORT, nullptr);
    glDepthMask(GL_FALSE);
    glUniformMatrix4fv(MatrixAt, 1, GL_FALSE, &PixelMatrix.M[0][0]);
    glUniform1i(LitAt, 0);
    glUniform1f(OpacityAt, 0.9f);
    for (int I = 0; I < PanelCount; ++I) {
      glBindTexture(GL_TEXTURE_2D, PanelTextures[static_cast<std::size_t>(I)]);
      // Only panel 0's texture is uploaded again, after Fill changed Big; it is bound first so the
      // update goes to that texture.
      if (I == 0)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, S.Big.GetWidth(), S.Big.GetHeight(), GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, S.Big.GetBits());
      // The offset is in bytes: (9600 + 6I) indices times 2. Panel 0 starts at 19200 bytes.
      glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT,
                     reinterpret_cast<void*>((S.Grid.Indices.size() + std::size_t(I) * 6) * 2));
    }
    if (Samples) {
      // The blit resolves the multisampled frame into Framebuffers[0], the target the read below
      // uses.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, Framebuffers[1]);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, Framebuffers[0]);
      glBlitFramebuffer(0, 0, Width, Height, 0, 0, Width, Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffers[0]);
    // The frame is read in the same BGRA packing the textures were uploaded with.
    glReadPixels(0, 0, Width, Height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, Pixels.data());
    benchmark::DoNotOptimize(Pixels[0]);
  }
  glDeleteTextures(1, &GridTexture);
  glDeleteTextures(PanelCount, PanelTextures.data());
  glDeleteBuffers(2, Buffers);
  glDeleteVertexArrays(1, &VertexArray);
  glDeleteRenderbuffers(3, Renderbuffers);
  glDeleteFramebuffers(2, Framebuffers);
  glDeleteProgram(Program);
  // The canvas's cache of bound state knows nothing of what this did.
  qeGLContext()->Cache().Invalidate();
  State.SetLabel(Samples ? "4x multisampling" : "no multisampling");
}
// The plain program runs with the same arguments, units and minimum time as CanvasFrame, so the
// two pairs line up.
BENCHMARK(PlainFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace
}  // namespace ko

BENCHMARK_MAIN();
