// SPDX-License-Identifier: MIT
#include "scene3d/gl/qe_canvas_gl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/gl/qe_canvas_gl_p.h"

namespace ko {

const TkoClassInfo TqeCanvasGL::ClassInfo = DefineClass<TqeCanvasGL, TqeCanvas>("TqeCanvasGL", {});

namespace {

constexpr int ProjectionIndex(TqeRenderState Entry) { return Entry == TqeRenderState::qeRsScreenProjection ? 0 : 1; }

// The renderbuffers of one framebuffer: colour as the bitmap's pixels, depth with stencil.
// Answers the samples per pixel the device gave, which may be more than asked.
int MakeTarget(TqeGLFramebuffer& Framebuffer, TqeGLRenderbuffer& Color, TqeGLRenderbuffer* Depth, GLsizei Samples,
               std::int32_t Width, std::int32_t Height, TqeGLStateCache& Cache) {
  GLuint Name = 0;
  glGenFramebuffers(1, &Name);
  Framebuffer = TqeGLFramebuffer(Name);
  Cache.BindFramebuffer(Name);
  glGenRenderbuffers(1, &Name);
  Color = TqeGLRenderbuffer(Name);
  glBindRenderbuffer(GL_RENDERBUFFER, Name);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, Samples, GL_RGBA8, Width, Height);
  GLint Given = 0;
  glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &Given);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, Name);
  if (Depth) {
    glGenRenderbuffers(1, &Name);
    *Depth = TqeGLRenderbuffer(Name);
    glBindRenderbuffer(GL_RENDERBUFFER, Name);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, Samples, GL_DEPTH24_STENCIL8, Width, Height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, Name);
  }
  CheckGLError("making a render target");
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw EGraphicsError(TqeGraphicsError::FramebufferFailed, "a render target of " + std::to_string(Width) + " x " +
                                                                  std::to_string(Height) + " pixels is not complete");
  return Given;
}

// Which target cells one source pixel covers along an axis of a reduction, in target
// units: First of Cell and Second of Cell + 1 (a source pixel is at most one cell wide).
struct TCover {
  std::int32_t Cell;
  float First, Second;
};

std::vector<TCover> Covers(std::int32_t Source, std::int32_t Target) {
  std::vector<TCover> Out(static_cast<std::size_t>(Source));
  const double Scale = static_cast<double>(Target) / Source;
  for (std::int32_t I = 0; I < Source; ++I) {
    const double Start = I * Scale, End = (I + 1) * Scale;
    const std::int32_t Cell = std::min(static_cast<std::int32_t>(Start), Target - 1);
    const double Split = Cell + 1.0;
    Out[static_cast<std::size_t>(I)] =
        End > Split && Cell + 1 < Target
            ? TCover{Cell, static_cast<float>(Split - Start), static_cast<float>(End - Split)}
            : TCover{Cell, static_cast<float>(End - Start), 0.f};
  }
  return Out;
}

// Uploads Source into the bound texture of Width x Height, at most Source's size, each
// texel the average of the source area it covers in premultiplied space. It goes a band
// of rows at a time, so neither a reduced copy of the picture nor the sums for one are
// ever held: a picture near the pixel cap costs its texture and a few rows.
void UploadReduced(const TkoBitmap& Source, std::int32_t Width, std::int32_t Height) {
  const std::vector<TCover> Columns = Covers(Source.GetWidth(), Width), Rows = Covers(Source.GetHeight(), Height);
  const std::size_t W = static_cast<std::size_t>(Width);
  std::vector<float> Across(W * 4);
  std::vector<float> Sums(W * 8);  // A, R, G, B of the target row being summed, then of the next
  const std::int32_t BandRows = std::max<std::int32_t>(1, 65536 / Width);
  std::vector<std::uint32_t> Band(W * static_cast<std::size_t>(BandRows));
  std::int32_t Done = 0, BandStart = 0;
  const auto EmitRow = [&] {
    std::uint32_t* Out = Band.data() + static_cast<std::size_t>(Done - BandStart) * W;
    for (std::size_t X = 0; X < W; ++X) {
      std::uint32_t Pixel = 0;
      for (std::size_t C = 0; C < 4; ++C)
        Pixel = Pixel << 8 | static_cast<std::uint32_t>(std::clamp(std::lround(Sums[X * 4 + C]), 0L, 255L));
      Out[X] = Pixel;
    }
    std::copy(Sums.begin() + static_cast<std::ptrdiff_t>(W * 4), Sums.end(), Sums.begin());
    std::fill(Sums.begin() + static_cast<std::ptrdiff_t>(W * 4), Sums.end(), 0.f);
    ++Done;
    if (Done - BandStart == BandRows || Done == Height) {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, BandStart, Width, Done - BandStart, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                      Band.data());
      BandStart = Done;
    }
  };
  for (std::int32_t Y = 0; Y < Source.GetHeight(); ++Y) {
    const TCover& Row = Rows[static_cast<std::size_t>(Y)];
    while (Done < Row.Cell) EmitRow();
    std::fill(Across.begin(), Across.end(), 0.f);
    const std::uint32_t* Pixels = Source.GetScanline(Y);
    for (std::int32_t X = 0; X < Source.GetWidth(); ++X) {
      const TCover& Column = Columns[static_cast<std::size_t>(X)];
      float* First = &Across[static_cast<std::size_t>(Column.Cell) * 4];
      for (int C = 0; C < 4; ++C) {
        const float Channel = static_cast<float>(Pixels[X] >> (24 - 8 * C) & 0xFF);
        First[C] += Column.First * Channel;
        if (Column.Second > 0) First[4 + C] += Column.Second * Channel;
      }
    }
    for (std::size_t I = 0; I < W * 4; ++I) {
      Sums[I] += Row.First * Across[I];
      if (Row.Second > 0) Sums[W * 4 + I] += Row.Second * Across[I];
    }
  }
  while (Done < Height) EmitRow();
}

}  // namespace

// --- construction and the device ---

TqeCanvasGL::TqeCanvasGL(void* Handle, std::int32_t Width, std::int32_t Height, bool Transparency, TqeQuality Quality)
    : TqeCanvas(Handle, Width, Height, Transparency, Quality) {
  CreateDevice();
}

TqeCanvasGL::TqeCanvasGL(TqeBitmap& Bitmap) : TqeCanvas(Bitmap) { CreateDevice(); }

TqeCanvasGL::~TqeCanvasGL() = default;

std::size_t TqeCanvasGL::GetHeldMeshes() const { return Device_ ? Device_->Meshes.size() : 0; }

void TqeCanvasGL::Fail(const EGraphicsError& Error) {
  LastError_ = Error.GetCode();
  LastErrorMessage_ = Error.what();
}

void TqeCanvasGL::CreateDevice() {
  TqeGLContext* Context = qeGLContext();
  if (!Context) {
    LastError_ = qeGLContextError() == TqeGraphicsError::None ? TqeGraphicsError::NoDisplay : qeGLContextError();
    LastErrorMessage_ =
        qeGLContextErrorMessage().empty() ? "the 3D library has no OpenGL context" : qeGLContextErrorMessage();
    return;
  }
  try {
    Context->MakeCurrent();
    auto Device = std::make_unique<TDevice>();
    Device->Context = Context;
    GLuint Name = 0;
    glGenVertexArrays(1, &Name);
    Device->VertexArray = TqeGLVertexArray(Name);
    Context->Cache().BindVertexArray(Name);
    glGenBuffers(1, &Name);
    Device->VertexBuffer = TqeGLBuffer(Name);
    glBindBuffer(GL_ARRAY_BUFFER, Name);
    glBufferData(GL_ARRAY_BUFFER, VertexBufferBytes, nullptr, GL_STREAM_DRAW);
    glGenBuffers(1, &Name);
    Device->IndexBuffer = TqeGLBuffer(Name);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Name);  // kept by the vertex array
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, IndexBufferBytes, nullptr, GL_STREAM_DRAW);
    constexpr GLsizei Stride = sizeof(TqeColorTexVertexNormal);
    glEnableVertexAttribArray(AttrPosition);
    glVertexAttribPointer(AttrPosition, 3, GL_FLOAT, GL_FALSE, Stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(AttrNormal);
    glVertexAttribPointer(AttrNormal, 3, GL_FLOAT, GL_FALSE, Stride, reinterpret_cast<void*>(12));
    // TqeColor is ARGB in a 32-bit word: B, G, R, A in memory, which GL_BGRA reads as it is.
    glEnableVertexAttribArray(AttrColor);
    glVertexAttribPointer(AttrColor, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, Stride, reinterpret_cast<void*>(24));
    glEnableVertexAttribArray(AttrTexCoord);
    glVertexAttribPointer(AttrTexCoord, 2, GL_FLOAT, GL_FALSE, Stride, reinterpret_cast<void*>(28));
    glGenSamplers(1, &Name);
    Device->Sampler = TqeGLSampler(Name);
    CheckGLError("making the streaming buffers");
    Device_ = std::move(Device);
    CreateTargets();
  } catch (const EGraphicsError& Error) {
    Device_.reset();
    Fail(Error);
    return;
  }
  for (int Entry = 0; Entry < RenderStateCount; ++Entry) PrepareRenderState(static_cast<TqeRenderState>(Entry));
}

void TqeCanvasGL::CreateTargets() {
  TDevice& D = *Device_;
  D.Multisampled.Reset();
  D.MultisampledColor.Reset();
  D.MultisampledDepth.Reset();
  D.Target.Reset();
  D.TargetColor.Reset();
  D.TargetDepth.Reset();
  Samples_ = 0;
  const std::int32_t W = std::max(GetWidth(), 1), H = std::max(GetHeight(), 1);
  const std::int32_t Max = D.Context->GetMaxTextureSize();
  if (W > Max || H > Max)
    throw EGraphicsError(TqeGraphicsError::OutOfMemory, "a render target of " + std::to_string(W) + " x " +
                                                            std::to_string(H) + " pixels is beyond the device");
  // A window canvas asks 4 samples for the highest quality and 2 for high, as far as the
  // device offers them, and keeps what it is given. A bitmap canvas always samples as the
  // highest quality: a rendered picture is kept, so its edges are as smooth as the best window's.
  const int MaxSamples = D.Context->GetMaxSamples();
  const TqeQuality Quality = GetTargetBitmap() ? TqeQuality::qeSuperHighQuality : GetQuality();
  if (Quality == TqeQuality::qeSuperHighQuality && MaxSamples >= 4)
    Samples_ = 4;
  else if ((Quality == TqeQuality::qeHighQuality || Quality == TqeQuality::qeSuperHighQuality) && MaxSamples >= 2)
    Samples_ = 2;
  TqeGLStateCache& Cache = D.Context->Cache();
  MakeTarget(D.Target, D.TargetColor, Samples_ ? nullptr : &D.TargetDepth, 0, W, H, Cache);
  if (Samples_) Samples_ = MakeTarget(D.Multisampled, D.MultisampledColor, &D.MultisampledDepth, Samples_, W, H, Cache);
  if (!GetTargetBitmap()) Frame_.SetSize(W, H);
  FrameUnread_ = false;
}

void TqeCanvasGL::FreeBuffer() {
  if (Device_) {
    try {
      Device_->Context->MakeCurrent();
    } catch (const EGraphicsError&) {
      // The names die with the context; nothing to release on this one.
    }
    // A canvas made later at this address must not find its uniforms already set.
    TqeGLStateCache& Cache = Device_->Context->Cache();
    if (Cache.UniformOwner == this) Cache.UniformOwner = nullptr;
    Device_.reset();
  }
  FrameUnread_ = false;
  TqeCanvas::FreeBuffer();
}

void TqeCanvasGL::ResizeBuffer(std::int32_t Width, std::int32_t Height) {
  TqeCanvas::ResizeBuffer(Width, Height);
  if (!Device_) return;
  try {
    Device_->Context->MakeCurrent();
    CreateTargets();
  } catch (const EGraphicsError& Error) {
    // Without a target the device is of no use until the next resize.
    Fail(Error);
    Device_->Target.Reset();
    Device_->Multisampled.Reset();
  }
  PrepareRenderState(TqeRenderState::qeRsCameraProjection);
  PrepareRenderState(TqeRenderState::qeRsScreenProjection);
}

void TqeCanvasGL::SetQuality(TqeQuality Value) {
  TqeCanvas::SetQuality(Value);
  ResizeBuffer(GetWidth(), GetHeight());
}

// --- render states ---

void TqeCanvasGL::PrepareRenderState(TqeRenderState Entry) {
  if (!Device_) return;
  if (Entry == TqeRenderState::qeRsScreenProjection) PreparedProjections_[0] = GetScreenMatrix();
  if (Entry == TqeRenderState::qeRsCameraProjection) PreparedProjections_[1] = GetProjectionMatrix();
}

void TqeCanvasGL::ApplyRenderState(TqeRenderState Entry) {
  if (!Device_) return;
  using RS = TqeRenderState;
  const bool Projection = Entry == RS::qeRsScreenProjection || Entry == RS::qeRsCameraProjection;
  ApplyRenderStateSettings(Entry, PreparedProjections_[ProjectionIndex(Entry)], State_);
  if (Entry == RS::qeRsCameraProjection) State_.VIEW = GetViewMatrix();
  // Lighting switched off for the frame stays off, whatever entry comes later.
  if (Entry == RS::qeRsLightingOn && !FrameLighting_) State_.LIGHTING = false;
  if (Projection) Device_->TransformDirty = Device_->LightsDirty = true;
  if (Entry == RS::qeRsLightingOn || Entry == RS::qeRsLightingOff) Device_->LightsDirty = true;
  Device_->StageDirty = true;
}

void TqeCanvasGL::SetMatrix(const TqeMatrix& M) {
  TqeCanvas::SetMatrix(M);
  if (!Device_) return;
  State_.WORLD = M;
  Device_->TransformDirty = true;
}

// --- frame ---

bool TqeCanvasGL::BeginScene() {
  InScene_ = false;
  if (!Device_) return false;
  if (!Device_->Target) return false;
  TqeGLContext& Context = *Device_->Context;
  try {
    Context.MakeCurrent();
  } catch (const EGraphicsError& Error) {
    Fail(Error);
    return false;
  }
  LastError_ = TqeGraphicsError::None;
  LastErrorMessage_.clear();
  ++FrameNumber_;
  InScene_ = true;
  FontAtlases_.BeginFrame();
  // Let go of meshes not drawn in the last frame: freed ones among them.
  std::erase_if(Device_->Meshes, [&](const auto& Entry) { return Entry.second.DrawnFrame + 1 < FrameNumber_; });
  TqeGLStateCache& Cache = Context.Cache();
  Cache.BindFramebuffer(Device_->DrawFramebuffer());
  Cache.Viewport(std::max(GetWidth(), 1), std::max(GetHeight(), 1));

  TqeDeviceState& S = State_;
  S.STENCILENABLE = false;
  S.ALPHABLENDENABLE = true;
  S.ALPHATESTENABLE = true;
  S.ALPHAFUNC = TqeD3DCmp::GREATEREQUAL;
  S.ALPHAREF = 1;
  S.SPECULARENABLE = false;
  S.COLORVERTEX = true;
  S.SRCBLEND = TqeD3DBlend::SRCALPHA;
  S.DESTBLEND = TqeD3DBlend::INVSRCALPHA;
  if (GetTransparency()) {
    S.SEPARATEALPHABLENDENABLE = true;
    S.SRCBLENDALPHA = TqeD3DBlend::ONE;
    S.DESTBLENDALPHA = TqeD3DBlend::INVSRCALPHA;
  }
  S.CLIPPING = true;
  S.FOGENABLE = false;
  S.SHADEMODE = TqeD3DShade::FLAT;
  S.FILLMODE = TqeD3DFill::SOLID;
  S.CULLMODE = TqeD3DCull::CCW;
  S.NORMALIZENORMALS = true;

  // Lights of an earlier frame are off unless this frame sets them again.
  S.LightEnabled.fill(false);
  FrameLighting_ = GetLighting();
  S.LIGHTING = FrameLighting_;
  if (FrameLighting_) {
    S.AMBIENT = GetAmbientColor();
    int Index = 0;
    for (TqeLight* Light : GetLights()) {
      // Direct3D 9 devices light with eight at most; further lights are not set.
      if (Index == MaxDeviceLights) break;
      TqeD3DLight L;
      L.Diffuse = L.Specular = {1, 1, 1, 1};
      L.Ambient = qeColorToColorValue(0xFF696969u);
      L.Range = 100;
      L.Direction = Light->GetAbsoluteDirection();
      L.Position = Light->GetAbsolutePosition();
      switch (Light->GetLightType()) {
        case TqeLightType::qeLightDirectional:
          L.Type = TqeD3DLightType::DIRECTIONAL;
          break;
        case TqeLightType::qeLightPoint:
          L.Type = TqeD3DLightType::POINT;
          L.Attenuation1 = 0.2f;
          break;
        case TqeLightType::qeLightSpot:
          L.Type = TqeD3DLightType::SPOT;
          L.Theta = 0.5f;
          L.Phi = 1;
          L.Falloff = 1;
          L.Attenuation0 = 1;
          break;
      }
      S.Lights[static_cast<std::size_t>(Index)] = L;
      S.LightEnabled[static_cast<std::size_t>(Index)] = true;
      ++Index;
    }
  }
  Device_->TransformDirty = Device_->MaterialDirty = Device_->LightsDirty = Device_->StageDirty = true;
  SetRenderState(TqeRenderState::qeRsCameraProjection);
  return true;
}

void TqeCanvasGL::EndScene() {
  if (!Device_ || !InScene_) return;
  InScene_ = false;
  FontAtlases_.EndFrame();
  TqeGLStateCache& Cache = Device_->Context->Cache();
  try {
    if (Device_->Multisampled) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, Device_->Multisampled.Get());
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, Device_->Target.Get());
      const GLint W = std::max(GetWidth(), 1), H = std::max(GetHeight(), 1);
      glBlitFramebuffer(0, 0, W, H, 0, 0, W, H, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      Cache.Framebuffer_ = TqeGLStateCache::Unknown;
    }
    Cache.BindFramebuffer(Device_->Target.Get());
    if (TqeBitmap* Target = GetTargetBitmap()) {
      // A bitmap canvas reads straight into its bitmap, when the sizes still agree.
      if (Target->GetBits() && Target->GetWidth() == GetWidth() && Target->GetHeight() == GetHeight())
        ReadFrame(Target->GetBits());
    } else if (GetTransparency()) {
      ReadFrame(Frame_.GetBits());
      std::vector<std::uint32_t>& Buffer = GetBuffer();
      if (Buffer.size() == static_cast<std::size_t>(Frame_.GetWidth()) * Frame_.GetHeight())
        std::memcpy(Buffer.data(), Frame_.GetBits(), Buffer.size() * sizeof(std::uint32_t));
    } else {
      // Read when wanted: the scene reads it straight into the buffer its window shows.
      FrameUnread_ = true;
    }
    CheckGLError("drawing the frame");
  } catch (const EGraphicsError& Error) {
    Fail(Error);
  }
}

void TqeCanvasGL::ReadFrame(std::uint32_t* Pixels) {
  if (!Pixels) return;
  // Rows were drawn from the top (the shader flips Y), so GL's first row is the top one.
  glReadPixels(0, 0, std::max(GetWidth(), 1), std::max(GetHeight(), 1), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, Pixels);
}

bool TqeCanvasGL::ReadUnreadFrame(std::uint32_t* Pixels) {
  if (!FrameUnread_ || InScene_ || !Device_ || !Pixels) return false;
  try {
    Device_->Context->MakeCurrent();
    Device_->Context->Cache().BindFramebuffer(Device_->Target.Get());
    ReadFrame(Pixels);
    CheckGLError("reading the frame back");
  } catch (const EGraphicsError& Error) {
    Fail(Error);
    return false;
  }
  return true;
}

const TkoBitmap& TqeCanvasGL::GetFrame() {
  if (ReadUnreadFrame(Frame_.GetBits())) FrameUnread_ = false;
  return Frame_;
}

void TqeCanvasGL::ReadPixels(std::uint32_t* Buffer) {
  if (!Device_ || !Buffer) return;
  if (ReadUnreadFrame(Buffer)) return;
  const std::size_t Count = static_cast<std::size_t>(std::max(GetWidth(), 1)) * std::max(GetHeight(), 1);
  if (TqeBitmap* Target = GetTargetBitmap()) {
    if (const std::uint32_t* Bits = std::as_const(*Target).GetBits();
        Bits && static_cast<std::size_t>(Target->GetWidth()) * Target->GetHeight() == Count)
      std::memcpy(Buffer, Bits, Count * sizeof(std::uint32_t));
  } else if (Frame_.GetBits() && static_cast<std::size_t>(Frame_.GetWidth()) * Frame_.GetHeight() == Count) {
    std::memcpy(Buffer, Frame_.GetBits(), Count * sizeof(std::uint32_t));
  }
}

void TqeCanvasGL::Clear(TqeColor Color) {
  if (!Device_ || !InScene_) return;
  TqeGLStateCache& Cache = Device_->Context->Cache();
  // Direct3D clears whatever the write states are; GL honours its masks, so open them.
  Cache.DepthMask(true);
  Cache.ColorMask(0xF);
  const TqeColorValue C = qeColorToColorValue(Color);
  glClearColor(C.R * C.A, C.G * C.A, C.B * C.A, C.A);
  glClearDepth(1.0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// --- material and textures ---

void TqeCanvasGL::MaterialChanged(TkoPersistent*) {
  if (!Device_) return;
  TqeMaterial& M = *GetMaterial();
  const TqeColorValue Diffuse = qeColorToColorValue(M.GetDiffuseColor());
  State_.Material = {Diffuse, Diffuse, {1, 1, 1, 1}, {0, 0, 0, 0}, 0};
  Device_->MaterialDirty = true;
  TqeBitmap* T = M.ResolveBitmap();
  UpdateBitmapHandle(T);
  if (TTexture* Texture = FindTexture(T)) {
    const TqeBitmapRect& R = *M.GetBitmapRect();
    if (M.GetBitmapTileX() == 1 && M.GetBitmapTileY() == 1 && R.IsZero()) {
      State_.TEXTURETRANSFORMFLAGS = TqeD3DTextureTransform::DISABLE;
    } else {
      State_.TEXTURETRANSFORMFLAGS = TqeD3DTextureTransform::COUNT2;
      TqeMatrix X = IdentityMatrix3D;
      if (R.IsZero()) {
        X.M[0][0] = M.GetBitmapTileX();
        X.M[1][1] = M.GetBitmapTileY();
      } else {
        const float W = static_cast<float>(T->GetWidth()), H = static_cast<float>(T->GetHeight());
        X.M[0][0] = (R.GetRight() - R.GetLeft()) / W;
        X.M[1][1] = (R.GetBottom() - R.GetTop()) / H;
        X.M[2][0] = R.GetLeft() / W;
        X.M[2][1] = R.GetTop() / H;
      }
      State_.TEXTURE0 = X;
    }
    SetRenderState(M.GetBitmapMode() == TqeTexMode::qeTexReplace ? TqeRenderState::qeRsTextureReplace
                                                                 : TqeRenderState::qeRsTextureModulate);
    State_.Texture0 = Texture->Name.Get();
  } else {
    State_.TEXTURETRANSFORMFLAGS = TqeD3DTextureTransform::DISABLE;
    SetRenderState(TqeRenderState::qeRsTextureOff);
  }
  Device_->StageDirty = true;
  SetRenderState(M.GetShadeMode() == TqeShadeMode::qeFlat ? TqeRenderState::qeRsFlat : TqeRenderState::qeRsGouraud);
  SetRenderState(M.GetFillMode() == TqeFillMode::qeSolid ? TqeRenderState::qeRsSolid : TqeRenderState::qeRsWireframe);
  SetRenderState(M.GetLighting() ? TqeRenderState::qeRsLightingOn : TqeRenderState::qeRsLightingOff);
}

TqeCanvasGL::TTexture* TqeCanvasGL::FindTexture(TqeBitmap* Bitmap) const {
  return Bitmap ? static_cast<TTexture*>(GetBitmapHandle(Bitmap)) : nullptr;
}

TkoPoint TqeCanvasGL::GetTextureSize(TqeBitmap* Bitmap) const {
  const TTexture* Texture = FindTexture(Bitmap);
  if (!Texture) return {0, 0};
  return {static_cast<float>(Texture->Width), static_cast<float>(Texture->Height)};
}

void TqeCanvasGL::UpdateBitmapHandle(TqeBitmap* Bitmap) {
  TqeCanvas::UpdateBitmapHandle(Bitmap);
  if (!Bitmap || static_cast<std::int64_t>(Bitmap->GetWidth()) * Bitmap->GetHeight() == 0 || !Device_) return;
  try {
    Device_->Context->MakeCurrent();
    UploadTexture(Bitmap);
  } catch (const EGraphicsError& Error) {
    // The bitmap is then drawn untextured, as a texture that cannot be made is.
    Fail(Error);
  }
}

std::int32_t TqeCanvasGL::GetTextureLimit() const {
  return std::max<std::int32_t>(1, std::min(MaxTextureSize, Device_->Context->GetMaxTextureSize()));
}

bool TqeCanvasGL::UploadTexture(TqeBitmap* Bitmap) {
  TDevice& D = *Device_;
  TqeGLStateCache& Cache = D.Context->Cache();
  // A texture beyond the device's limit is scaled down to fit, keeping its proportions.
  const std::int32_t Max = GetTextureLimit();
  std::int32_t W = Bitmap->GetWidth(), H = Bitmap->GetHeight();
  if (W > Max || H > Max) {
    const double Scale = std::min(static_cast<double>(Max) / W, static_cast<double>(Max) / H);
    W = std::clamp(static_cast<std::int32_t>(std::lround(W * Scale)), 1, Max);
    H = std::clamp(static_cast<std::int32_t>(std::lround(H * Scale)), 1, Max);
  }
  TTexture* Texture = FindTexture(Bitmap);
  if (Texture && (Texture->SourceWidth != Bitmap->GetWidth() || Texture->SourceHeight != Bitmap->GetHeight())) {
    // A new size makes a new texture.
    Texture->Name.Reset();
    Bitmap->SetTextureChanged(true);
  }
  if (!Texture) {
    auto Made = std::make_unique<TTexture>();
    Texture = Made.get();
    D.Textures.push_back(std::move(Made));
    AddBitmapHandle(Bitmap, Texture);
    Bitmap->SetTextureChanged(true);
  }
  if (!Texture->Name) {
    GLuint Name = 0;
    glGenTextures(1, &Name);
    Texture->Name = TqeGLTexture(Name);
    Cache.BindTexture(Name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, W, H, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    Texture->Width = W;
    Texture->Height = H;
    Texture->SourceWidth = Bitmap->GetWidth();
    Texture->SourceHeight = Bitmap->GetHeight();
    Texture->Stale = true;
    CheckGLError("making a texture");
  }
  if (!Bitmap->GetTextureChanged() && !Texture->Stale) return true;
  // Once per frame: a bitmap changed again within the frame waits for the next one.
  if (Texture->UploadFrame == FrameNumber_ && FrameNumber_ != 0 && !Texture->Stale) return true;
  Cache.BindTexture(Texture->Name.Get());
  if (W == Bitmap->GetWidth() && H == Bitmap->GetHeight())
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, W, H, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                    std::as_const(*Bitmap).GetBits());
  else
    UploadReduced(Bitmap->Pixels(), W, H);
  ++TextureUploads_;
  Texture->UploadFrame = FrameNumber_;
  // The bitmap's one change flag serves every canvas: the others holding a texture of it
  // upload on their next use.
  if (Bitmap->GetTextureChanged())
    for (TqeCanvas* Other : Bitmap->GetCanvases())
      if (auto* OtherGL = dynamic_cast<TqeCanvasGL*>(Other); OtherGL && OtherGL != this)
        if (TTexture* OtherTexture = OtherGL->FindTexture(Bitmap)) OtherTexture->Stale = true;
  Texture->Stale = false;
  Bitmap->SetTextureChanged(false);
  CheckGLError("uploading a texture");
  return true;
}

void TqeCanvasGL::DestroyBitmapHandle(TqeBitmap* Bitmap) {
  if (!Bitmap) return;
  Bitmap->RemoveCanvas(this);
  TTexture* Texture = FindTexture(Bitmap);
  RemoveBitmapHandle(Bitmap);
  if (!Texture || !Device_) return;
  if (State_.Texture0 == Texture->Name.Get()) {
    State_.Texture0 = 0;
    Device_->StageDirty = true;
  }
  try {
    Device_->Context->MakeCurrent();
  } catch (const EGraphicsError&) {
  }
  std::erase_if(Device_->Textures, [&](const auto& Held) { return Held.get() == Texture; });
}

}  // namespace ko
