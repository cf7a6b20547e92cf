// SPDX-License-Identifier: MIT
// The extruded shapes: a 2D outline (x right, y down, from the top-left corner of the
// Width x Height area) flattened into a polygon and extruded Depth deep by the canvas,
// the 2D y running along local -Y and the shape centred on its local origin.
//   TqeShape3D      the base: flatness, the outline kept until something it depends on
//                   changes, and 3D mouse events turned into 2D points on the front face
//   TqeRectangle3D  a rectangle with rounded, bevelled or inner-cut corners
//   TqeEllipse3D    an ellipse filling the area
//   TqeText3D       text laid out by the 2D canvas at 10 layout units per 3D unit
//   TqePath3D       any path, at its own size, fitted, stretched or tiled
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene3d/core/values/qe_values.h"
#include "scene3d/objects/shapes/qe_shape.h"
#include "vector/core/values/canvas.h"
#include "vector/core/values/corners.h"
#include "vector/core/values/path_data.h"
#include "vector/host/shapes/path_shape.h"

namespace ko {

class TqeShape3D : public TqeShape {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeShape3D(TkoComponent* Owner);
  ~TqeShape3D() override;

  float GetFlatness() const { return Flatness_; }
  // Below 0.25 becomes 0.25.
  void SetFlatness(float Value);

  // 2D points on the front face: X from the area's left, Y from its top edge downwards.
  // Moves reach the shape over it, and beyond it while a left press on it lasts.
  virtual void ShapeMouseMove(TkoShiftState, float, float) {}
  virtual void ShapeMouseDown(TkoMouseButton, TkoShiftState, float, float) {}
  virtual void ShapeMouseUp(TkoMouseButton, TkoShiftState, float, float) {}

  void SetWidth(float Value) override;
  void SetHeight(float Value) override;
  void MouseDown3D(TkoMouseButton Button, TkoShiftState Shift, float X, float Y, const TqeVector& RayPos,
                   const TqeVector& RayDir) override;
  void MouseMove3D(TkoShiftState Shift, float X, float Y, float Dx, float Dy, const TqeVector& RayPos,
                   const TqeVector& RayDir) override;
  void MouseUp3D(TkoMouseButton Button, TkoShiftState Shift, float X, float Y, const TqeVector& RayPos,
                 const TqeVector& RayDir) override;
  // Draws in a frame whose origin is the area's corner at local (-Width/2, -Height/2, 0).
  void BeforePaint() override;
  // The outline, rebuilt first when it is out of date.
  void Render() override;
  bool RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) override;

  // How many times the outline has been built: once per change that affects it.
  std::int64_t GetOutlineBuilds() const { return OutlineBuilds_; }

 protected:
  // What Render hands the canvas: one extrusion of the polygon per centre (in the drawing
  // frame of BeforePaint), of Size (Width and Height; the depth is Depth) with Bounds.
  struct TOutline {
    TkoPolygon Polygon;
    std::vector<TqeVector> Centers;
    TkoPoint Size{};
    TkoRect Bounds{};
  };
  // Fills Outline (cleared); an outline with no centres draws nothing.
  virtual void BuildOutline(TOutline& Outline) { (void)Outline; }
  // Something the outline depends on changed: rebuilt at the next frame, which is asked for.
  void OutlineChanged();
  // The centre of the area in the drawing frame: the object's local origin.
  TqeVector AreaCenter() const { return {GetWidth() / 2, GetHeight() / 2, 0, 1}; }
  // Path flattened with Flatness into Outline's polygon, its extent as Outline's size;
  // false for an outline with no width or height (or too many points), which draws nothing.
  bool AddFlattened(const TkoPathData& Path, TOutline& Outline, float Flatness);

 private:
  // The point on the front face where the ray enters, as ShapeMouse* take it.
  bool ShapePoint(const TqeVector& RayPos, const TqeVector& RayDir, float& X, float& Y);

  float Flatness_ = 1;
  TOutline Outline_;
  bool OutlineValid_ = false;
  std::int64_t OutlineBuilds_ = 0;
};

class TqeRectangle3D : public TqeShape3D {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TqeRectangle3D(TkoComponent* Owner) : TqeShape3D(Owner) {}

  float GetYRadius() const { return YRadius_; }
  void SetYRadius(float Value);
  float GetXRadius() const { return XRadius_; }
  void SetXRadius(float Value);
  TkoCorners GetCorners() const { return Corners_; }
  void SetCorners(TkoCorners Value);
  TkoCornerType GetCornerType() const { return CornerType_; }
  void SetCornerType(TkoCornerType Value);

 protected:
  void BuildOutline(TOutline& Outline) override;

 private:
  float YRadius_ = 0, XRadius_ = 0;
  TkoCorners Corners_ = AllCorners;
  TkoCornerType CornerType_ = TkoCornerType::muCornerRound;
};

class TqeEllipse3D : public TqeShape3D {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TqeEllipse3D(TkoComponent* Owner) : TqeShape3D(Owner) {}

 protected:
  void BuildOutline(TOutline& Outline) override;
};

class TqeText3D : public TqeShape3D {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeText3D(TkoComponent* Owner);
  ~TqeText3D() override;

  TqeFont* GetFont() const { return Font_.get(); }
  void SetFont(const TqeFont* Value);
  const std::u16string& GetText() const { return Text_; }
  void SetText(const std::u16string& Value);
  bool GetWordWrap() const { return WordWrap_; }
  void SetWordWrap(bool Value);
  bool GetStretch() const { return Stretch_; }
  void SetStretch(bool Value);
  TkoTextAlign GetVertTextAlign() const { return VertTextAlign_; }
  void SetVertTextAlign(TkoTextAlign Value);
  TkoTextAlign GetHorzTextAlign() const { return HorzTextAlign_; }
  void SetHorzTextAlign(TkoTextAlign Value);

 protected:
  void BuildOutline(TOutline& Outline) override;

 private:
  void FontChanged(TkoPersistent*) { OutlineChanged(); }

  TkoOwned<TqeFont> Font_;
  std::u16string Text_;
  bool WordWrap_ = true;
  bool Stretch_ = false;
  TkoTextAlign VertTextAlign_ = TkoTextAlign::muTextAlignCenter;
  TkoTextAlign HorzTextAlign_ = TkoTextAlign::muTextAlignCenter;
};

class TqePath3D : public TqeShape3D {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqePath3D(TkoComponent* Owner);
  ~TqePath3D() override;

  TkoPathData* GetPath() const { return Path_.get(); }
  void SetPath(const TkoPathData* Value);
  TkoPathWrap GetWrapMode() const { return WrapMode_; }
  void SetWrapMode(TkoPathWrap Value);

  // The outline, then the design frame while designing an unlocked path.
  void Render() override;

  // Tiles drawn at most in each direction: each is one extrusion.
  static constexpr int MaxTilesPerSide = 64;

 protected:
  void BuildOutline(TOutline& Outline) override;

 private:
  void PathChanged(TkoPersistent*) { OutlineChanged(); }

  TkoOwned<TkoPathData> Path_;
  TkoPathWrap WrapMode_ = TkoPathWrap::muPathStretch;
};

// The 2D canvas outlines and measures text with: 1 x 1 pixels of the default 2D canvas
// class, its font Font's; nullptr when no 2D back end is installed.
TkoOwned<TkoCanvas> MakeTextLayoutCanvas(const TqeFont& Font);

}  // namespace ko
