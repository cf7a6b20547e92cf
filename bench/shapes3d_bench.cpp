// SPDX-License-Identifier: MIT
// One 1280 x 800 frame of 1,000 mesh primitives (planes, cubes, spheres, cylinders, round
// cubes and cones in turn, each turned and coloured its own way) under one light, drawn as
// a scene draws them: each object's matrix, its material through the shape base, and
// TqeCanvas::FillMesh; the frame read back. Beside it, in the same run and on the same
// context, a plain GL program draws the same triangles from static buffers with a minimal
// lit shader, one draw call per object, as a hand-written renderer would.
#include <benchmark/benchmark.h>

// Defined before the include so that glcorearb.h declares the GL functions as prototypes, which
// lets the plain program below call them directly.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/gl/gl_context.h"
#include "scene3d/gl/qe_canvas_gl.h"
#include "scene3d/gl/qe_gl_library.h"
#include "scene3d/objects/shapes/qe_mesh_objects.h"
#include "scene3d/objects/shapes/qe_mesh_tables.h"
#include "vector/host/codec/image_codec.h"

namespace ko {
namespace {

constexpr int Width = 1280, Height = 800;
constexpr int Columns = 40, Rows = 25;  // 1,000 objects
constexpr int Kinds = 6;

// Returns the shared table for a kind in the same order as MakeOfKind's cases. Kind must lie in 0
// to Kinds - 1. The array is built on the first call.
const TqeMeshTable& TableOf(int Kind) {
  static const std::array<const TqeMeshTable*, Kinds> Tables = {&PlaneMeshTable(),     &CubeMeshTable(),
                                                                &SphereMeshTable(),    &CylinderMeshTable(),
                                                                &RoundCubeMeshTable(), &ConeMeshTable()};
  return *Tables[static_cast<std::size_t>(Kind)];
}

// Every kind from 5 up falls to the default and gets a cone, so only 0 to 4 pick the other
// classes.
TqeCustomMesh* MakeOfKind(int Kind) {
  switch (Kind) {
    case 0:
      return new TqePlane(nullptr);
    case 1:
      return new TqeCube(nullptr);
    case 2:
      return new TqeSphere(nullptr);
    case 3:
      return new TqeCylinder(nullptr);
    case 4:
      return new TqeRoundCube(nullptr);
    default:
      return new TqeCone(nullptr);
  }
}

struct TScene {
  TkoOwned<TqeDummy> Root{new TqeDummy(nullptr)};
  TkoOwned<TqeLight> Sun{new TqeLight(nullptr)};
  std::vector<TqeCustomMesh*> Objects;
  // The eye point has w 1 and the two directions have w 0. The camera sits at y = -30 on the axis
  // the grid faces.
  TqeMatrix View = qeMatrixLookAtDirRH({0, -30, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0});
  TScene() {
    // The light is turned 25 degrees about X and 30 about Z. PlainFrame reads its resulting
    // absolute direction.
    Sun->GetRotateAngle()->SetX(25);
    Sun->GetRotateAngle()->SetZ(30);
    for (int R = 0; R < Rows; ++R)
      for (int C = 0; C < Columns; ++C) {
        const int I = R * Columns + C;
        TqeCustomMesh* Object = MakeOfKind(I % Kinds);
        Object->SetParent(Root.get());
        // The grid is centred on the origin with a spacing of 1.2. Column 0 lands at x = (0 - 20 +
        // 0.5) * 1.2 = -23.4 and column 39 at +23.4. Row 0 lands at z = (12.5 - 0 - 0.5) * 1.2 =
        // 14.4 and row 24 at -14.4.
        Object->GetPosition()->SetPoint({(static_cast<float>(C) - Columns / 2.f + 0.5f) * 1.2f, 0,
                                         (Rows / 2.f - static_cast<float>(R) - 0.5f) * 1.2f});
        // Multiplying by 7 and 13 scatters the angles. For example, I = 52 gives X = 364 % 360 = 4
        // and Z = 676 % 360 = 316.
        Object->GetRotateAngle()->SetX(static_cast<float>(I * 7 % 360));
        Object->GetRotateAngle()->SetZ(static_cast<float>(I * 13 % 360));
        // Each channel is 0x40 plus a residue below 0xC0, so it stays in 0x40 to 0xFF and is never
        // black. For I = 1 the colour is 0xFF6587B1. Alpha is always opaque.
        Object->GetMaterial()->SetDiffuseColor(0xFF000000u | (0x40u + static_cast<unsigned>(I * 37 % 0xC0)) << 16 |
                                               (0x40u + static_cast<unsigned>(I * 71 % 0xC0)) << 8 |
                                               (0x40u + static_cast<unsigned>(I * 113 % 0xC0)));
        Objects.push_back(Object);
      }
  }
};

// All three benchmarks share one scene, built on first use. In each of them, Ready has succeeded
// before HasWork first reaches this function.
TScene& Scene() {
  static TScene Instance;
  return Instance;
}

// The result of initialisation is cached, including a failure, so one failed start makes every
// later benchmark skip without retrying.
bool Ready() {
  static const bool Ok = InitializeScene3DGL();
  return Ok;
}

// The triangles each frame draws: the meshes the objects draw (a primitive's own data
// stays empty; it draws its class's shared table).
std::size_t TriangleCount() {
  std::size_t N = 0;
  // Three indices make one triangle.
  for (const TqeCustomMesh* O : Scene().Objects) N += O->GetMesh().Indices.size() / 3;
  return N;
}

// A frame of no triangles, or one that shows nothing but the clear colour, measures
// nothing: such a case fails instead of printing a time.
bool HasWork(benchmark::State& State) {
  if (TriangleCount() > 0) return true;
  State.SkipWithError("the objects hold no triangles");
  return false;
}
// Compares every pixel with the first one. A frame of a single colour, such as only the clear
// colour, marks the run as an error. It is called after the loop, so it checks the last frame
// only.
void ExpectDrawn(benchmark::State& State, const std::uint32_t* Pixels) {
  const std::uint32_t* End = Pixels + std::size_t(Width) * Height;
  if (std::all_of(Pixels, End, [&](std::uint32_t P) { return P == Pixels[0]; }))
    State.SkipWithError("the frame shows nothing but its background");
}

// Measures the whole object path. Root paints on a canvas made for this run, and each iteration
// redraws all 1,000 objects through RenderChildren.
void SceneFrame(benchmark::State& State) {
  if (!Ready()) return State.SkipWithError("no OpenGL context");
  if (!HasWork(State)) return;
  TScene& S = Scene();
  TkoOwned<TqeCanvas> Canvas =
      Default3DCanvasClass->CreateFromWindow(nullptr, Width, Height, false, TqeQuality::qeLowQuality);
  // RenderChildren draws on this canvas. The canvas is detached again below, before it is
  // destroyed at the end of the function.
  S.Root->SetPaintCanvas(Canvas.get());
  for (auto _ : State) {
    TqeCanvas& C = *Canvas;
    // Every frame starts from ResetFrameState and then sets the lighting, ambient colour, view and
    // its single light again before BeginScene.
    C.ResetFrameState();
    C.SetLighting(true);
    C.SetAmbientColor(0xFF303030u);
    C.SetViewMatrix(S.View);
    C.AddLight(S.Sun.get());
    // A failed BeginScene ends the whole run as an error, not just the frame.
    if (!C.BeginScene()) return State.SkipWithError("the frame did not start");
    using RS = TqeRenderState;
    // Both canvas benchmarks set the same eight states, so the only difference between them is how
    // the meshes reach FillMesh.
    for (RS Entry : {RS::qeRsGouraud, RS::qeRsCameraProjection, RS::qeRsZWriteOn, RS::qeRsLightingOn,
                     RS::qeRsFilterLinear, RS::qeRsCullCCW, RS::qeRsZTestOn, RS::qeRsBlendAlpha})
      C.SetRenderState(Entry);
    // This is the same colour as PlainFrame's clear: 0x10 / 255 ≈ 0.06, 0x20 / 255 ≈ 0.12 and 0x30
    // / 255 ≈ 0.19.
    C.Clear(0xFF102030u);
    S.Root->RenderChildren();
    C.EndScene();
    // Touching the first pixel keeps the frame's result in use.
    benchmark::DoNotOptimize(dynamic_cast<TqeCanvasGL&>(C).GetFrame().GetBits()[0]);
  }
  ExpectDrawn(State, dynamic_cast<TqeCanvasGL&>(*Canvas).GetFrame().GetBits());
  State.SetLabel(std::to_string(TriangleCount()) + " triangles");
  // SHAPES_BENCH_FRAME=picture.png keeps the last frame, to look at.
  if (const char* File = std::getenv("SHAPES_BENCH_FRAME")) {
    // Image codecs are registered only here, when a frame is to be written out.
    RegisterImageCodec();
    dynamic_cast<TqeCanvasGL&>(*Canvas).GetFrame().SaveToFile(File);
  }
  S.Root->SetPaintCanvas(nullptr);
}
// Real time is measured because GPU work does not show up in the thread's CPU time. Each case runs
// for at least 3 seconds.
BENCHMARK(SceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The same FillMesh calls straight on the canvas, each with its matrix and colour but
// without the objects around them: what the objects themselves add.
void CanvasMeshes(benchmark::State& State) {
  if (!Ready()) return State.SkipWithError("no OpenGL context");
  if (!HasWork(State)) return;
  TScene& S = Scene();
  TkoOwned<TqeCanvas> Canvas =
      Default3DCanvasClass->CreateFromWindow(nullptr, Width, Height, false, TqeQuality::qeLowQuality);
  for (auto _ : State) {
    TqeCanvas& C = *Canvas;
    C.ResetFrameState();
    C.SetLighting(true);
    C.SetAmbientColor(0xFF303030u);
    C.SetViewMatrix(S.View);
    C.AddLight(S.Sun.get());
    if (!C.BeginScene()) return State.SkipWithError("the frame did not start");
    using RS = TqeRenderState;
    for (RS Entry : {RS::qeRsGouraud, RS::qeRsCameraProjection, RS::qeRsZWriteOn, RS::qeRsLightingOn,
                     RS::qeRsFilterLinear, RS::qeRsCullCCW, RS::qeRsZTestOn, RS::qeRsBlendAlpha})
      C.SetRenderState(Entry);
    C.Clear(0xFF102030u);
    // Objects is walked in the order the scene was built. Each object sets its absolute matrix and
    // diffuse colour, then fills its mesh at its own origin, sized by its width, height and depth.
    for (TqeCustomMesh* O : S.Objects) {
      C.SetMatrix(O->GetAbsoluteMatrix());
      C.GetMaterial()->SetDiffuseColor(O->GetMaterial()->GetDiffuseColor());
      C.FillMesh({0, 0, 0, 1}, {O->GetWidth(), O->GetHeight(), O->GetDepth(), 1}, O->GetMesh(), 1);
    }
    C.EndScene();
    benchmark::DoNotOptimize(dynamic_cast<TqeCanvasGL&>(C).GetFrame().GetBits()[0]);
  }
  ExpectDrawn(State, dynamic_cast<TqeCanvasGL&>(*Canvas).GetFrame().GetBits());
  State.SetLabel(std::to_string(TriangleCount()) + " triangles");
}
BENCHMARK(CanvasMeshes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// --- the plain GL program ---

constexpr const char* PlainVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMatrix;
uniform mat3 uNormal;
uniform vec3 uLight;
uniform vec4 uColor;
out vec4 vColor;
void main() {
  gl_Position = uMatrix * vec4(aPosition, 1.0);
  float Light = clamp(0.35 + max(dot(normalize(uNormal * aNormal), uLight), 0.0), 0.0, 1.0);
  vColor = vec4(uColor.rgb * Light, uColor.a);
}
)";
constexpr const char* PlainFragment = R"(#version 330 core
in vec4 vColor;
out vec4 FragColor;
void main() { FragColor = vColor; }
)";

// Compiles one stage from a single source string and returns its name.
GLuint Shader(GLenum Kind, const char* Source) {
  GLuint S = glCreateShader(Kind);
  glShaderSource(S, 1, &Source, nullptr);
  glCompileShader(S);
  return S;
}

void PlainFrame(benchmark::State& State) {
  if (!Ready()) return State.SkipWithError("no OpenGL context");
  if (!HasWork(State)) return;
  TScene& S = Scene();
  // The plain program shares the scene3d context, so that context must be current before any of
  // the GL calls below.
  qeGLContext()->MakeCurrent();
  GLuint Program = glCreateProgram();
  glAttachShader(Program, Shader(GL_VERTEX_SHADER, PlainVertex));
  glAttachShader(Program, Shader(GL_FRAGMENT_SHADER, PlainFragment));
  glLinkProgram(Program);
  // A framebuffer of its own, with 8-bit RGBA colour and 24/8 depth-stencil at the frame's size,
  // keeps this drawing off the canvas's frame.
  GLuint Framebuffer, Renderbuffers[2];
  glGenFramebuffers(1, &Framebuffer);
  glGenRenderbuffers(2, Renderbuffers);
  glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, Renderbuffers[0]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, Width, Height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, Renderbuffers[0]);
  glBindRenderbuffer(GL_RENDERBUFFER, Renderbuffers[1]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, Width, Height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, Renderbuffers[1]);

  // The six tables once, in static buffers; each object draws its kind's range.
  std::vector<float> Vertices;
  std::vector<std::uint16_t> Indices;
  std::array<GLint, Kinds> BaseVertex{};
  std::array<std::size_t, Kinds> FirstIndex{}, IndexCount{};
  for (int K = 0; K < Kinds; ++K) {
    const TqeMeshTable& T = TableOf(K);
    // BaseVertex counts vertices (six floats each) and FirstIndex counts indices. Each table's
    // 16-bit indices are copied unchanged, and the base vertex added at draw time moves them to
    // that table's vertices.
    BaseVertex[K] = static_cast<GLint>(Vertices.size() / 6);
    FirstIndex[K] = Indices.size();
    IndexCount[K] = T.Indices.size();
    // Each vertex is stored as position then normal. Texture coordinates are dropped.
    for (const TqeTexVertexNormal& V : T.Vertices) Vertices.insert(Vertices.end(), {V.X, V.Y, V.Z, V.NX, V.NY, V.NZ});
    Indices.insert(Indices.end(), T.Indices.begin(), T.Indices.end());
  }
  GLuint VertexArray, Buffers[2];
  glGenVertexArrays(1, &VertexArray);
  glBindVertexArray(VertexArray);
  glGenBuffers(2, Buffers);
  glBindBuffer(GL_ARRAY_BUFFER, Buffers[0]);
  // The buffer sizes are in bytes: 4 per float, and 2 per index at 388.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Vertices.size() * 4), Vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(Indices.size() * 2), Indices.data(), GL_STATIC_DRAW);
  for (GLuint A : {0u, 1u}) glEnableVertexAttribArray(A);
  // The stride is 24 bytes (six floats). The normal starts 12 bytes, or three floats, after the
  // position.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(0));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));

  // Per object: the size scale, its matrix, the view and the projection, and the
  // rotation part for the normals (the light is given in world space).
  const TqeMatrix ViewProjection =
      qeMatrixMultiply(S.View, qeMatrixPerspectiveFovRH(3.14159265f / 4, float(Width) / Height, 1, 1000));
  // Everything per object is worked out once before timing, so the loop only uploads three
  // uniforms and draws.
  struct TDraw {
    TqeMatrix Matrix;
    std::array<float, 9> Normal;
    std::array<float, 4> Color;
    int Kind;
  };
  std::vector<TDraw> Draws;
  for (std::size_t I = 0; I < S.Objects.size(); ++I) {
    TqeCustomMesh& O = *S.Objects[I];
    const TqeMatrix& World = O.GetAbsoluteMatrix();
    TDraw D;
    // The products are formed in this order: size scale, world, view, then projection. The
    // projection uses a 45-degree field of view, an aspect of 1280 / 800 = 1.6, and a depth range
    // from 1 to 1000.
    D.Matrix = qeMatrixMultiply(qeMatrixMultiply(qeScaleMatrix(O.GetWidth(), O.GetHeight(), O.GetDepth()), World),
                                ViewProjection);
    for (int R = 0; R < 3; ++R)
      for (int C = 0; C < 3; ++C) D.Normal[static_cast<std::size_t>(C * 3 + R)] = World.M[R][C];
    const TqeColor Colour = O.GetMaterial()->GetDiffuseColor();
    // For I = 1, red is 0x65 / 255 ≈ 0.396. Alpha is forced to 1.
    D.Color = {((Colour >> 16) & 0xFF) / 255.f, ((Colour >> 8) & 0xFF) / 255.f, (Colour & 0xFF) / 255.f, 1};
    // This matches MakeOfKind(I % Kinds) in TScene, because Objects keeps that order.
    D.Kind = static_cast<int>(I % Kinds);
    Draws.push_back(D);
  }
  // Negating the sun's direction gives the direction towards the light, so faces turned towards
  // the sun get a positive dot product. The shader adds 0.35 to it and clamps the sum to 1.
  const TqeVector ToLight = qeVectorScale(S.Sun->GetAbsoluteDirection(), -1);
  const GLint MatrixAt = glGetUniformLocation(Program, "uMatrix"), NormalAt = glGetUniformLocation(Program, "uNormal"),
              ColorAt = glGetUniformLocation(Program, "uColor");
  std::vector<std::uint32_t> Pixels(std::size_t(Width) * Height);
  glUseProgram(Program);
  // The program stays bound through the whole loop, so the light is set only once.
  glUniform3f(glGetUniformLocation(Program, "uLight"), ToLight.X, ToLight.Y, ToLight.Z);
  glViewport(0, 0, Width, Height);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_CULL_FACE);
  // Clockwise faces are the front ones, and the default cull removes the back ones. This matches
  // the canvas benchmarks' qeRsCullCCW.
  glFrontFace(GL_CW);
  for (auto _ : State) {
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    glClearColor(0.06f, 0.12f, 0.19f, 1);
    // glClear leaves the depth buffer alone while its mask is off, and the shared context may have
    // been left in that state.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    for (const TDraw& D : Draws) {
      glUniformMatrix4fv(MatrixAt, 1, GL_FALSE, &D.Matrix.M[0][0]);
      glUniformMatrix3fv(NormalAt, 1, GL_FALSE, D.Normal.data());
      glUniform4fv(ColorAt, 1, D.Color.data());
      const auto K = static_cast<std::size_t>(D.Kind);
      // FirstIndex is turned into a byte offset for 16-bit indices, and BaseVertex is added to
      // every index of that kind's range.
      glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(IndexCount[K]), GL_UNSIGNED_SHORT,
                               reinterpret_cast<void*>(FirstIndex[K] * 2), BaseVertex[K]);
    }
    // The read-back is part of each timed frame. Each packed pixel comes out as 0xAARRGGBB, the
    // layout the colours in this file use.
    glReadPixels(0, 0, Width, Height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, Pixels.data());
    benchmark::DoNotOptimize(Pixels[0]);
  }
  glDeleteBuffers(2, Buffers);
  glDeleteVertexArrays(1, &VertexArray);
  glDeleteRenderbuffers(2, Renderbuffers);
  glDeleteFramebuffers(1, &Framebuffer);
  glDeleteProgram(Program);
  // The canvas's cache of bound state knows nothing of what this did.
  qeGLContext()->Cache().Invalidate();
  // As with the canvas benchmarks, only the last frame read back is checked.
  ExpectDrawn(State, Pixels.data());
  State.SetLabel(std::to_string(TriangleCount()) + " triangles");
}
BENCHMARK(PlainFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
}  // namespace ko

BENCHMARK_MAIN();
