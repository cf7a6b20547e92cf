// SPDX-License-Identifier: MIT
// The small scene objects of the 3D core: TqeCamera (a viewpoint, optionally aimed at a
// target), TqeLight (registers itself with the canvas for each frame), TqeDummy (an
// invisible group), TqeProxyObject (draws another object again at its own place and
// size) and TqeBitmapObject (publishes a bitmap in the named-bitmap list). Cameras,
// lights and dummies draw design symbols only while their scene is designing.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "scene3d/core/objects/qe_visual_object.h"
#include "scene3d/core/values/qe_bitmap.h"

namespace ko {

class TqeCamera : public TqeVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // Stands at (0, -10, 0) looking along +Y, not hit-testable, without size handles.
  explicit TqeCamera(TkoComponent* Owner);

  bool HitTestDefault() const override { return false; }
  TqeVisualObject* GetTarget() const { return Target_; }
  // Stores only; the canvas reads it in SetCamera.
  void SetTarget(TqeVisualObject* Value);
  TqeCamera* GetSavedDesignCamera() const { return SavedDesignCamera_.get(); }

  // The first double click makes the design view look through this camera, the second
  // returns to the previous design camera.
  void DesignClick() override;
  void Render() override;
  bool RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) override;
  void Notification(TkoComponent* Component, TkoOperation Operation) override;

 private:
  TqeVisualObject* Target_ = nullptr;
  TkoWeakPtr<TqeCamera> SavedDesignCamera_;
};

enum class TqeLightType : uint8_t { qeLightDirectional, qeLightPoint, qeLightSpot };
inline constexpr std::array<std::string_view, 3> TqeLightTypeNames = {"qeLightDirectional", "qeLightPoint",
                                                                      "qeLightSpot"};
constexpr std::span<const std::string_view> EnumNames(TqeLightType) { return TqeLightTypeNames; }

class TqeLight : public TqeVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeLight(TkoComponent* Owner);

  bool HitTestDefault() const override { return false; }
  bool GetEnabled() const { return Enabled_; }
  void SetEnabled(bool Value) { Enabled_ = Value; }
  TqeLightType GetLightType() const { return LightType_; }
  void SetLightType(TqeLightType Value) { LightType_ = Value; }

  // The lights below register first, then this one when enabled and on a canvas.
  void SetupLights() override;
  void Render() override;
  bool RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) override;

 private:
  bool Enabled_ = true;
  TqeLightType LightType_ = TqeLightType::qeLightDirectional;
};

class TqeDummy : public TqeVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeDummy(TkoComponent* Owner);

  bool HitTestDefault() const override { return false; }
  void Render() override;
  bool RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) override;
};

class TqeProxyObject : public TqeVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeProxyObject(TkoComponent* Owner);

  TqeVisualObject* GetSourceObject() const { return SourceObject_; }
  void SetSourceObject(TqeVisualObject* Value);

  // Draws the source as if it stood in the proxy's place with the proxy's size; a source
  // that contains the proxy (itself, an ancestor) is drawn once, never recursively, and
  // proxies within sources nest and multiply only within the canvas's proxy bounds.
  void Render() override;
  bool RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) override;
  void Notification(TkoComponent* Component, TkoOperation Operation) override;

 private:
  // The object this proxy shows. A plain proxy as source (no children, no OnBeforePaint)
  // shows its own source in the same place and adds nothing, so chains of them are
  // followed to their end, once a frame: every proxy passed keeps the end for Frame.
  // nullptr for none, or for a chain that closes on itself.
  TqeVisualObject* FinalSource(std::uint64_t Frame);

  TqeVisualObject* SourceObject_ = nullptr;
  bool Rendering_ = false;
  std::uint64_t FinalSourceFrame_ = 0;
  TkoWeakPtr<TqeVisualObject> FinalSource_;
};

// A scene object that owns a bitmap and publishes it in the named-bitmap list under its
// Name, or under its ResourceName when that is set later.
class TqeBitmapObject : public TqeObject, public ImuBitmapProvider {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeBitmapObject(TkoComponent* Owner);
  ~TqeBitmapObject() override;

  TqeBitmap* GetBitmap() const { return Bitmap_.get(); }
  // Copies the picture.
  void SetBitmap(const TqeBitmap* Value);
  void SetName(const std::string& Value) override;
  void SetResourceName(const std::string& Value) override;

  TqeBitmap* GetProvidedBitmap() override { return Bitmap_.get(); }
  TkoComponent* GetProvidedOwner() override;

 protected:
  void BeforeDestruction() override;

 private:
  TkoOwned<TqeBitmap> Bitmap_;
};

}  // namespace ko
