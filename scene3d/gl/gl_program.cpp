// SPDX-License-Identifier: MIT
#include "scene3d/gl/gl_program.h"

#include <string>

#include "scene3d/gl/gl_headers_p.h"

namespace ko {

namespace {

// Matrices arrive as the canvas keeps them (rows of a row-vector matrix); read as GLSL's
// columns they are the transpose, so M * v here is v x M there.
// Each part a draw does not need can be left out of a variant (the TqeGLProgramVariant
// bits, defined as macros ahead of the source); what a variant keeps computes as the
// whole program does.
constexpr const char* VertexSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aTexCoord;

uniform mat4 uWorldView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec2 uPixelOffset;
uniform bool uDepthRemap;
uniform bool uUseMeshColor;  // one colour for the whole draw instead of aColor
uniform vec4 uMeshColor;

uniform bool uLighting;
uniform vec4 uAmbient;
uniform vec4 uMatDiffuse;
uniform vec4 uMatAmbient;
uniform vec4 uMatEmissive;
uniform int uLightCount;
uniform int uLightType[8];
uniform vec3 uLightPosition[8];
uniform vec3 uLightDirection[8];
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightAmbient[8];
uniform vec4 uLightAttenuation[8];  // a0, a1, a2, range
uniform vec3 uLightSpot[8];         // cos(theta / 2), cos(phi / 2), falloff

uniform vec2 uTexRow0;
uniform vec2 uTexRow1;
uniform vec2 uTexRow2;

out vec4 vColor;
#if !NO_FLAT
flat out vec4 vFlatColor;
#endif
#if !NO_TEXTURE
out vec2 vTexCoord;
#endif

vec3 Lit(vec3 P, vec3 N) {
  vec3 Ambient = vec3(0.0);
  vec3 Diffuse = vec3(0.0);
#if ONE_LIGHT
  const int Count = 1;  // a loop the compiler unrolls
#else
  int Count = uLightCount;
#endif
  for (int I = 0; I < Count; ++I) {
    vec3 L;
    float Factor = 1.0;
#if DIRECTIONAL_ONLY
    L = -normalize(uLightDirection[I]);
#else
    if (uLightType[I] == 0) {
      L = -normalize(uLightDirection[I]);
    } else {
      vec3 D = uLightPosition[I] - P;
      float Distance = length(D);
      if (Distance > uLightAttenuation[I].w) continue;
      L = Distance > 0.0 ? D / Distance : vec3(0.0);
      vec4 A = uLightAttenuation[I];
      Factor = 1.0 / max(A.x + A.y * Distance + A.z * Distance * Distance, 1e-6);
      if (uLightType[I] == 2) {
        float Rho = dot(normalize(uLightDirection[I]), -L);
        vec3 S = uLightSpot[I];
        if (Rho <= S.y) Factor = 0.0;
        else if (Rho <= S.x) Factor *= pow((Rho - S.y) / (S.x - S.y), S.z);
      }
    }
#endif
    Ambient += Factor * uLightAmbient[I].rgb;
    Diffuse += Factor * max(dot(N, L), 0.0) * uLightDiffuse[I].rgb;
  }
  return clamp(uMatAmbient.rgb * (uAmbient.rgb + Ambient) + uMatDiffuse.rgb * Diffuse + uMatEmissive.rgb, 0.0, 1.0);
}

void main() {
  vec4 View = uWorldView * vec4(aPosition, 1.0);
  vec4 Clip = uProjection * View;
  // Rows run from the top as Direct3D's do, so read-back needs no flip; pixel centres
  // sit on whole coordinates as in Direct3D 9.
  Clip.y = -Clip.y;
  Clip.xy += uPixelOffset * Clip.w;
  if (uDepthRemap) Clip.z = 2.0 * Clip.z - Clip.w;
  gl_Position = Clip;

  vec4 Color = uUseMeshColor ? uMeshColor : aColor;
  // Lines carry no normal: they get the ambient light only, not an undefined direction.
  vec3 N = uNormalMatrix * aNormal;
  float Length = length(N);
  if (uLighting) Color = vec4(Lit(View.xyz, Length > 0.0 ? N / Length : vec3(0.0)), Color.a);
  vColor = Color;
#if !NO_FLAT
  vFlatColor = Color;
#endif
#if !NO_TEXTURE
  vTexCoord = aTexCoord.x * uTexRow0 + aTexCoord.y * uTexRow1 + uTexRow2;
#endif
}
)";

// The diffuse colour is premultiplied here: vColor (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0, 0.5).
// Texture samples are used as they are, so the texture is taken to be premultiplied already. The
// alpha test compares the final alpha, after any texture modulation.
constexpr const char* FragmentSource = R"(
in vec4 vColor;
#if !NO_FLAT
flat in vec4 vFlatColor;
#endif
#if !NO_TEXTURE
in vec2 vTexCoord;
#endif

uniform int uTextureOp;  // 0 off, 1 replace, 2 modulate
uniform bool uFlat;
uniform float uAlphaRef;  // below it a fragment is dropped; 0 without the alpha test
uniform sampler2D uTexture;

out vec4 FragColor;

void main() {
#if NO_FLAT
  vec4 D = vColor;
#else
  vec4 D = uFlat ? vFlatColor : vColor;
#endif
  vec4 Diffuse = vec4(D.rgb * D.a, D.a);  // vertex colours are straight, textures premultiplied
  vec4 C = Diffuse;
#if !NO_TEXTURE
  if (uTextureOp == 1) C = texture(uTexture, vTexCoord);
  else if (uTextureOp == 2) C = texture(uTexture, vTexCoord) * Diffuse;
#endif
#if !NO_ALPHA_TEST
  if (C.a < uAlphaRef) discard;
#endif
  FragColor = C;
}
)";

// Builds a header of #version and five 0/1 macros ahead of the shared source. #version must come
// first, which is why it sits in the header. Variant 17 (NoTexture | OneLight) gives NO_TEXTURE 1
// and ONE_LIGHT 1, and the other three macros 0. On failure, the shader object is deleted and up
// to 2047 characters of the log go into the exception.
GLuint Compile(GLenum Kind, const char* Source, unsigned Variant) {
  const std::string Head = "#version 330 core\n#define NO_TEXTURE " + std::to_string((Variant & NoTexture) ? 1 : 0) +
                           "\n#define NO_FLAT " + std::to_string((Variant & NoFlat) ? 1 : 0) +
                           "\n#define NO_ALPHA_TEST " + std::to_string((Variant & NoAlphaTest) ? 1 : 0) +
                           "\n#define DIRECTIONAL_ONLY " + std::to_string((Variant & DirectionalOnly) ? 1 : 0) +
                           "\n#define ONE_LIGHT " + std::to_string((Variant & OneLight) ? 1 : 0) + "\n";
  // No lengths are passed, so both strings are read up to their NUL. Head lives until the function
  // returns, which covers glShaderSource.
  const char* Parts[2] = {Head.c_str(), Source};
  const GLuint Shader = glCreateShader(Kind);
  glShaderSource(Shader, 2, Parts, nullptr);
  glCompileShader(Shader);
  GLint Ok = 0;
  glGetShaderiv(Shader, GL_COMPILE_STATUS, &Ok);
  if (!Ok) {
    char Log[2048] = {};
    glGetShaderInfoLog(Shader, sizeof Log, nullptr, Log);
    glDeleteShader(Shader);
    throw EGraphicsError(TqeGraphicsError::ShaderFailed, std::string("shader does not compile: ") + Log);
  }
  return Shader;
}

}  // namespace

// The vertex shader is compiled first. If the fragment shader then throws, the vertex shader is
// deleted before rethrowing, so no shader object outlives a failed constructor.
TqeGLProgram::TqeGLProgram(unsigned Variant) {
  const GLuint Vertex = Compile(GL_VERTEX_SHADER, VertexSource, Variant);
  GLuint Fragment = 0;
  try {
    Fragment = Compile(GL_FRAGMENT_SHADER, FragmentSource, Variant);
  } catch (...) {
    glDeleteShader(Vertex);
    throw;
  }
  Program_ = glCreateProgram();
  glAttachShader(Program_, Vertex);
  glAttachShader(Program_, Fragment);
  glLinkProgram(Program_);
  // Deleting attached shaders only flags them; they stay alive until the program is deleted. The
  // program keeps working, and no other cleanup of them is needed.
  glDeleteShader(Vertex);
  glDeleteShader(Fragment);
  GLint Ok = 0;
  glGetProgramiv(Program_, GL_LINK_STATUS, &Ok);
  if (!Ok) {
    char Log[2048] = {};
    glGetProgramInfoLog(Program_, sizeof Log, nullptr, Log);
    // A throwing constructor runs no destructor, so the program is deleted here before the throw.
    glDeleteProgram(Program_);
    throw EGraphicsError(TqeGraphicsError::ShaderFailed, std::string("shader does not link: ") + Log);
  }
  // A uniform that a variant compiles out, such as the texture rows under NO_TEXTURE, gets
  // location -1. GL ignores uniform calls at -1, so canvases may set every field regardless of
  // variant. The list is positional and must follow the field order of TLocations.
  auto At = [this](const char* Name) { return glGetUniformLocation(Program_, Name); };
  Locations = {At("uWorldView"),        At("uProjection"),     At("uNormalMatrix"), At("uPixelOffset"),
               At("uDepthRemap"),       At("uLighting"),       At("uAmbient"),      At("uMatDiffuse"),
               At("uMatAmbient"),       At("uMatEmissive"),    At("uLightCount"),   At("uLightType"),
               At("uLightPosition"),    At("uLightDirection"), At("uLightDiffuse"), At("uLightAmbient"),
               At("uLightAttenuation"), At("uLightSpot"),      At("uTexRow0"),      At("uTexRow1"),
               At("uTexRow2"),          At("uTextureOp"),      At("uFlat"),         At("uAlphaRef"),
               At("uTexture"),          At("uUseMeshColor"),   At("uMeshColor")};
  // Reports, as an EGraphicsError, any GL error recorded while the program was being built and
  // queried.
  CheckGLError("linking the shader");
}

// Deletes the linked program; the shaders were already released after linking.
TqeGLProgram::~TqeGLProgram() {
  if (Program_) glDeleteProgram(Program_);
}

}  // namespace ko
