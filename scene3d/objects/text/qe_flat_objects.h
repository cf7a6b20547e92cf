// SPDX-License-Identifier: MIT
// The flat objects of the "Shapes" palette: TqeText, a line of text from the canvas's
// glyph atlas centred on the object, unlit and without depth writes so that it reads as
// a label; TqeImage, a bitmap on a quad standing upright in the object's X-Z plane
// (top row at +Z, facing -Y) that fills Width x Depth and fades with the object's
// opacity. Both are picked by their box.
#pragma once

#include <string>

#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/core/values/qe_mesh.h"
#include "scene3d/core/values/qe_values.h"
#include "scene3d/objects/shapes/qe_shape.h"

namespace ko {

class TqeText : public TqeShape {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeText(TkoComponent* Owner);
  ~TqeText() override;

  TqeFont* GetFont() const { return Font_.get(); }
  void SetFont(const TqeFont* Value);
  const std::u16string& GetText() const { return Text_; }
  void SetText(const std::u16string& Value);

  void Render() override;
  bool RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) override;

 private:
  void FontChanged(TkoPersistent*) { Repaint(); }

  TkoOwned<TqeFont> Font_;
  std::u16string Text_;
};

class TqeImage : public TqeShape {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeImage(TkoComponent* Owner);
  ~TqeImage() override;

  TqeBitmap* GetBitmap() const { return Bitmap_.get(); }
  // Copies Value's pixels into the own bitmap.
  void SetBitmap(const TqeBitmap* Value);
  const TqeMeshData& GetQuad() const { return *Quad_; }

  // A screen-projected image is always 0.1 deep.
  void SetDepth(float Value) override;
  void Render() override;
  bool RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) override;

 private:
  void BitmapChanged(TkoPersistent*) { Repaint(); }

  TkoOwned<TqeMeshData> Quad_;
  TkoOwned<TqeBitmap> Bitmap_;
};

}  // namespace ko
