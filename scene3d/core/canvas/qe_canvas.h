// SPDX-License-Identifier: MIT
// TqeCanvas: the drawing surface of the 3D library, written against no graphics
// interface. It holds what every back end shares: the pixel size, the projection, view
// and world matrices, the camera and lights of the frame, the current material and
// font, the table of render states in mutually exclusive groups, the registry of
// textures made from bitmaps, and the pixel buffer through which a transparent scene
// reaches its window. Everything that touches a device is virtual. Scenes and bitmaps
// make canvases only through Default3DCanvasClass.
//
// Every frame follows one order, which back ends rely on:
//   1. ResetFrameState;
//   2. Lighting and AmbientColor, SetCamera (or the view matrices copied from another
//      canvas), AddLight for each light;
//   3. BeginScene; when it answers false, 4 and 5 are skipped but EndScene still runs;
//   4. the frame's render states, then Clear;
//   5. per object: its render states, then SetMatrix (a projection entry resets the
//      device's world transform), then material and drawing;
//   6. EndScene.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scene3d/core/math/qe_math.h"
#include "scene3d/core/values/qe_material.h"
#include "scene3d/core/values/qe_values.h"
#include "vector/core/base/geometry.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/objects/persistent.h"

namespace ko {

class TqeBitmap;
class TqeCamera;
class TqeLight;
class TqeMeshData;

enum class TqeRenderState : uint8_t {
  qeRsScreenProjection,
  qeRsCameraProjection,
  qeRsLightingOn,
  qeRsLightingOff,
  qeRsZTestOn,
  qeRsZTestOff,
  qeRsZWriteOn,
  qeRsZWriteOff,
  qeRsCullCCW,
  qeRsCullCW,
  qeRsCullNone,
  qeRsBlendAdditive,
  qeRsBlendAlpha,
  qeRsFilterNearest,
  qeRsFilterLinear,
  qeRsTextureOff,
  qeRsTextureReplace,
  qeRsTextureModulate,
  qeRsWireframe,
  qeRsSolid,
  qeRsFlat,
  qeRsGouraud,
};
inline constexpr int RenderStateCount = 22;
inline constexpr std::array<std::string_view, RenderStateCount> TqeRenderStateNames = {"qeRsScreenProjection",
                                                                                       "qeRsCameraProjection",
                                                                                       "qeRsLightingOn",
                                                                                       "qeRsLightingOff",
                                                                                       "qeRsZTestOn",
                                                                                       "qeRsZTestOff",
                                                                                       "qeRsZWriteOn",
                                                                                       "qeRsZWriteOff",
                                                                                       "qeRsCullCCW",
                                                                                       "qeRsCullCW",
                                                                                       "qeRsCullNone",
                                                                                       "qeRsBlendAdditive",
                                                                                       "qeRsBlendAlpha",
                                                                                       "qeRsFilterNearest",
                                                                                       "qeRsFilterLinear",
                                                                                       "qeRsTextureOff",
                                                                                       "qeRsTextureReplace",
                                                                                       "qeRsTextureModulate",
                                                                                       "qeRsWireframe",
                                                                                       "qeRsSolid",
                                                                                       "qeRsFlat",
                                                                                       "qeRsGouraud"};
constexpr std::span<const std::string_view> EnumNames(TqeRenderState) { return TqeRenderStateNames; }
// The entries that putting Entry in force takes out of force (Entry's group, itself included).
std::span<const TqeRenderState> RenderStateGroup(TqeRenderState Entry);

// Antialiasing: none below high; a back end multisamples high and super high as far as
// its device allows.
enum class TqeQuality : uint8_t { qeLowQuality, qeMediumQuality, qeHighQuality, qeSuperHighQuality };
inline constexpr std::array<std::string_view, 4> TqeQualityNames = {"qeLowQuality", "qeMediumQuality", "qeHighQuality",
                                                                    "qeSuperHighQuality"};
constexpr std::span<const std::string_view> EnumNames(TqeQuality) { return TqeQualityNames; }

// Drawn and picked through the camera, or in the scene control's pixels (Y downwards).
enum class TqeProjection : uint8_t { qeProjectionCamera, qeProjectionScreen };
inline constexpr std::array<std::string_view, 2> TqeProjectionNames = {"qeProjectionCamera", "qeProjectionScreen"};
constexpr std::span<const std::string_view> EnumNames(TqeProjection) { return TqeProjectionNames; }

class TqeCanvas : public TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  ~TqeCanvas() override;

  // --- virtual operations ---
  // The current material changed; a back end applies it.
  virtual void MaterialChanged(TkoPersistent* Sender);
  // Builds the back end's handle for Entry (projection entries take the projection in force).
  virtual void PrepareRenderState(TqeRenderState Entry) = 0;
  // Puts Entry in force on the device.
  virtual void ApplyRenderState(TqeRenderState Entry) = 0;
  // Perspective of pi/4 over Width / Height, near 1, far 1000, then ProjectionAdjust.
  virtual TqeMatrix GetProjectionMatrix() const;
  // Pixel space: a point with Z 0 lands on its pixel, Y downwards, Z still in perspective.
  virtual TqeMatrix GetScreenMatrix() const;
  // Registers this canvas with the bitmap; a back end then makes or refreshes the texture.
  virtual void UpdateBitmapHandle(TqeBitmap* Bitmap);
  // Releases the bitmap's texture, removes it from the registry and leaves its list.
  virtual void DestroyBitmapHandle(TqeBitmap* Bitmap) = 0;
  virtual void SetQuality(TqeQuality Value) { Quality_ = Value; }
  // False when the frame cannot be drawn now; EndScene is called all the same.
  virtual bool BeginScene() { return false; }
  virtual void EndScene() {}
  virtual void FreeBuffer();
  // Width and Height of 0 or less become 1; the buffer follows when Transparency is set.
  virtual void ResizeBuffer(std::int32_t Width, std::int32_t Height);
  // Fills the target with Color and the depth buffer with the far value.
  virtual void Clear(TqeColor Color) = 0;
  // Copies the last frame into Buffer: Width x Height pixels, top row first.
  virtual void ReadPixels(std::uint32_t* Buffer) = 0;
  virtual void SetMatrix(const TqeMatrix& M) { WorldMatrix_ = M; }
  // The view from the camera (towards its Target when it has one).
  virtual void SetCamera(TqeCamera* Camera);
  virtual void AddLight(TqeLight* Light) { Lights_.push_back(Light); }
  // Puts Entry in force unless it already is; the other members of its group leave.
  virtual void SetRenderState(TqeRenderState Entry);
  // Center and Size describe the box a primitive fills; Opacity multiplies the alpha of
  // the colour it uses.
  virtual void DrawLine(const TqeVector& P1, const TqeVector& P2, float Opacity) = 0;
  virtual void DrawCube(const TqeVector& Center, const TqeVector& Size, float Opacity) = 0;
  virtual void FillCube(const TqeVector& Center, const TqeVector& Size, float Opacity) = 0;
  virtual void FillMesh(const TqeVector& Center, const TqeVector& Size, const TqeMeshData& Mesh, float Opacity) = 0;
  virtual void DrawTrianglesList(std::span<const TqeColorTexVertexNormal> Vertices,
                                 std::span<const std::uint16_t> Indices, float Opacity) = 0;
  virtual void FillExtrudedPath(const TqeVector& Center, const TqeVector& Size, const TkoRect& Bounds,
                                const TkoPolygon& Polygon, float Opacity) = 0;
  virtual void FillText(const std::u16string& Text, float X, float Y, float Opacity) = 0;
  virtual TqePoint MeasureText(const std::u16string& Text) = 0;

  // --- frame and helpers ---
  // Start of a frame: no render state in force, identity view and world, no lights, the
  // material's colours and texture name cleared without an event, a new frame serial, no
  // proxy drawing yet and no budget for the layers' 2D painting.
  void ResetFrameState();
  void SetMaterial(const TqeMaterial& Material) { Material_->Assign(Material); }
  // Origin and unit direction of the pick ray through the pixel (X, Y), in world space.
  void ScreenPointToRay(TqeProjection Projection, float X, float Y, TqeVector& RayPos, TqeVector& RayDir) const;
  // The pixel position of a world point, with the view-space depth as Z.
  TqePoint WorldToScreen(TqeProjection Projection, const TqePoint& P) const;
  // The closed outline of Rect, extruded Depth deep, through FillExtrudedPath.
  void FillExtrudedRect(const TkoRect& Rect, float Depth, float Opacity);

  // --- drawing through proxies ---
  // A proxy draws its source between BeginProxyRender and EndProxyRender. Sources may hold
  // proxies of themselves, each level multiplying the work, so within a frame proxies nest
  // at most MaxProxyDepth deep and draw at most MaxProxyRenders objects (each source and
  // each child drawn inside a proxy); past either bound BeginProxyRender and
  // CountProxyRender answer false and the rest is left out.
  static constexpr int MaxProxyDepth = 16;
  static constexpr std::int32_t MaxProxyRenders = 65536;
  bool BeginProxyRender();
  void EndProxyRender() { --ProxyDepth_; }
  bool InProxyRender() const { return ProxyDepth_ > 0; }
  bool CountProxyRender();
  // Different for every frame of every canvas, and never 0.
  std::uint64_t GetFrameSerial() const { return FrameSerial_; }

  // --- 2D painting of object layers within a frame ---
  // A scene's frame on the screen spreads the layers' 2D painting over frames: once layers
  // have painted for the budget's milliseconds (of processor time), the others wait for
  // the next frame, so several trees changed at once (a list filled, a bar and a preview
  // changed with it) never make one long frame. ResetFrameState lifts the budget: renders
  // into a bitmap paint everything.
  static constexpr double SceneLayerPaintBudgetMs = 4;
  void SetLayerPaintBudget(double Milliseconds) { LayerPaintBudgetMs_ = Milliseconds; }
  // Whether this frame's budget is spent (never without a budget).
  bool LayerPaintBudgetSpent() const { return LayerPaintMs_ >= LayerPaintBudgetMs_; }
  void AddLayerPaintTime(double Milliseconds) { LayerPaintMs_ += Milliseconds; }

  // --- texture registry (bitmaps by identity) ---
  // A registered bitmap keeps its first handle.
  void AddBitmapHandle(TqeBitmap* Bitmap, void* Handle);
  void SetBitmapHandle(TqeBitmap* Bitmap, void* Handle);
  void RemoveBitmapHandle(TqeBitmap* Bitmap);
  void* GetBitmapHandle(TqeBitmap* Bitmap) const;
  const std::vector<TqeBitmap*>& GetTextureBitmaps() const { return TextureBitmaps_; }

  // --- state ---
  bool GetLighting() const { return Lighting_; }
  void SetLighting(bool Value) { Lighting_ = Value; }
  TqeColor GetAmbientColor() const { return AmbientColor_; }
  void SetAmbientColor(TqeColor Value) { AmbientColor_ = Value; }
  TqeMaterial* GetMaterial() const { return Material_.get(); }
  TqeFont* GetFont() const { return Font_.get(); }
  std::int32_t GetWidth() const { return Width_; }
  std::int32_t GetHeight() const { return Height_; }
  TqeBitmap* GetTargetBitmap() const { return TargetBitmap_; }
  void* GetHandle() const { return Handle_; }
  bool GetTransparency() const { return Transparency_; }
  void SetTransparency(bool Value) { Transparency_ = Value; }
  TqeQuality GetQuality() const { return Quality_; }
  // The pixels a transparent window canvas reads each frame back into; empty otherwise.
  std::vector<std::uint32_t>& GetBuffer() { return Buffer_; }
  bool IsRenderStateInForce(TqeRenderState Entry) const { return RenderStates_[static_cast<int>(Entry)]; }
  TqeCamera* GetCamera() const { return Camera_.get(); }
  const TqeMatrix& GetViewMatrix() const { return ViewMatrix_; }
  void SetViewMatrix(const TqeMatrix& M) { ViewMatrix_ = M; }
  const TqeMatrix& GetInvViewMatrix() const { return InvViewMatrix_; }
  void SetInvViewMatrix(const TqeMatrix& M) { InvViewMatrix_ = M; }
  const TqeMatrix& GetWorldMatrix() const { return WorldMatrix_; }
  const std::vector<TqeLight*>& GetLights() const { return Lights_; }
  const TqeMatrix& GetProjectionAdjust() const { return ProjectionAdjust_; }
  void SetProjectionAdjust(const TqeMatrix& M) { ProjectionAdjust_ = M; }

 protected:
  // For a window: the size, transparency and quality as given.
  TqeCanvas(void* Handle, std::int32_t Width, std::int32_t Height, bool Transparency, TqeQuality Quality);
  // For a bitmap: its size, transparent, low quality, no window buffer.
  explicit TqeCanvas(TqeBitmap& Bitmap);
  // Textures are released while the back end still exists.
  void BeforeDestruction() override;

 private:
  void MakeBuffer();
  void MaterialEvent(TkoPersistent* Sender) { MaterialChanged(Sender); }

  bool Lighting_ = false;
  TqeColor AmbientColor_ = 0;
  TkoOwned<TqeMaterial> Material_;
  TkoOwned<TqeFont> Font_;
  std::int32_t Width_ = 0, Height_ = 0;
  TqeBitmap* TargetBitmap_ = nullptr;
  void* Handle_ = nullptr;
  bool Transparency_ = false;
  TqeQuality Quality_ = TqeQuality::qeLowQuality;
  std::vector<TqeBitmap*> TextureBitmaps_;
  std::vector<void*> TextureHandles_;
  std::vector<std::uint32_t> Buffer_;
  std::array<bool, RenderStateCount> RenderStates_{};
  TkoWeakPtr<TqeCamera> Camera_;
  TqeMatrix ViewMatrix_, InvViewMatrix_, WorldMatrix_;
  std::vector<TqeLight*> Lights_;
  TqeMatrix ProjectionAdjust_ = IdentityMatrix3D;
  std::uint64_t FrameSerial_ = 0;
  int ProxyDepth_ = 0;
  std::int32_t ProxyRenders_ = 0;
  double LayerPaintBudgetMs_ = std::numeric_limits<double>::infinity();
  double LayerPaintMs_ = 0;
};

// A canvas class as start-up installs it: the two constructors of a back end.
struct TqeCanvasClass {
  std::string_view Name;
  TkoOwned<TqeCanvas> (*CreateFromWindow)(void* Handle, std::int32_t Width, std::int32_t Height, bool Transparency,
                                          TqeQuality Quality) = nullptr;
  TkoOwned<TqeCanvas> (*CreateFromBitmap)(TqeBitmap& Bitmap) = nullptr;
};

template <class T>
const TqeCanvasClass* Make3DCanvasClass(std::string_view Name) {
  static const TqeCanvasClass Class{
      Name,
      [](void* Handle, std::int32_t W, std::int32_t H, bool Transparency, TqeQuality Quality) {
        return TkoOwned<TqeCanvas>(new T(Handle, W, H, Transparency, Quality));
      },
      [](TqeBitmap& Bitmap) { return TkoOwned<TqeCanvas>(new T(Bitmap)); }};
  return &Class;
}

// The class every scene and bitmap asks for a canvas; nullptr until start-up sets it.
extern const TqeCanvasClass* Default3DCanvasClass;
// The largest texture edge in pixels; offscreen rendering is clamped to it.
extern std::int32_t MaxTextureSize;

}  // namespace ko
