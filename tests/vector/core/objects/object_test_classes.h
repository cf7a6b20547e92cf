// SPDX-License-Identifier: MIT
// Classes for object-model tests: one published property of every kind, a sub-object
// with a data property, a collection, a component reference and an event.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "vector/core/animation/animation.h"
#include "vector/core/objects/collection.h"
#include "vector/core/visual/effect.h"
#include "vector/core/streams/filer.h"
#include "vector/core/objects/object.h"

namespace ko::test {

// The names are listed in enumerator order, so an enumerator's underlying value indexes
// TTestKindNames; a new kind needs its name added at the same position.
enum class TTestKind : uint8_t { tkNone, tkSolid, tkGradient };
inline constexpr std::array<std::string_view, 3> TTestKindNames = {"tkNone", "tkSolid", "tkGradient"};
// The TTestKind parameter is unnamed and only picks this overload by type, so callers can pass any
// value of the enum to get its name table.
constexpr std::span<const std::string_view> EnumNames(TTestKind) { return TTestKindNames; }

// TTestSide values are stored as a TkoSet in TTestShape::Sides, and TTestSideNames must stay in
// the same order as the enumerators.
enum class TTestSide : uint8_t { sdLeft, sdTop, sdRight, sdBottom };
inline constexpr std::array<std::string_view, 4> TTestSideNames = {"sdLeft", "sdTop", "sdRight", "sdBottom"};
constexpr std::span<const std::string_view> EnumNames(TTestSide) { return TTestSideNames; }

// A sub-object: published properties plus the data property "Rect".
class TTestBrush : public TkoPersistent {
 public:
  // GetClassInfo returns this one static record, so every TTestBrush reports the same class
  // information whatever the instance.
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  uint32_t GetColor() const { return Color; }
  void SetColor(uint32_t V) { Color = V; }
  TTestKind GetKind() const { return Kind; }
  void SetKind(TTestKind V) { Kind = V; }
  // Overridden to stream data beyond the published properties, which is how the Rect field below
  // reaches a stream.
  void DefineProperties(TkoFiler& Filer) override;

  uint32_t Color = 0xFF000000u;
  TTestKind Kind = TTestKind::tkSolid;
  std::string Rect;  // streamed as "Rect" when not empty
};

// A collection item with one float property. The using-declaration inherits the base constructors,
// so it is built exactly as a TkoCollectionItem is.
class TTestPoint : public TkoCollectionItem {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TkoCollectionItem::TkoCollectionItem;
  float GetOffset() const { return Offset; }
  void SetOffset(float V) { Offset = V; }
  float Offset = 0;
};

// Each setter only stores its value, with no notification or validation, so a test reads back
// exactly what streaming or assignment put there.
class TTestShape : public TkoObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TTestShape(TkoComponent* Owner);
  ~TTestShape() override;

  bool GetVisible() const { return Visible; }
  void SetVisible(bool V) { Visible = V; }
  bool GetIsMouseOver() const { return IsMouseOver; }
  void SetIsMouseOver(bool V) { IsMouseOver = V; }
  bool GetIsPressed() const { return IsPressed; }
  void SetIsPressed(bool V) { IsPressed = V; }
  int32_t GetCount() const { return Count; }
  void SetCount(int32_t V) { Count = V; }
  TTestKind GetKind() const { return Kind; }
  void SetKind(TTestKind V) { Kind = V; }
  TkoSet<TTestSide> GetSides() const { return Sides; }
  void SetSides(TkoSet<TTestSide> V) { Sides = V; }
  float GetOpacity() const { return Opacity; }
  void SetOpacity(float V) { Opacity = V; }
  float GetWidth() const { return Width; }
  void SetWidth(float V) { Width = V; }
  double GetScale() const { return Scale; }
  void SetScale(double V) { Scale = V; }
  const std::string& GetCaption() const { return Caption; }
  void SetCaption(const std::string& V) { Caption = V; }
  const std::u16string& GetText() const { return Text; }
  void SetText(const std::u16string& V) { Text = V; }
  // Only a getter exists: the shape keeps ownership through Fill, and a caller changes the brush's
  // properties in place rather than replacing it.
  TTestBrush* GetFill() const { return Fill.get(); }
  TkoCollection* GetPoints() const { return Points.get(); }
  // Buddy is a TkoWeakPtr. The ownership tests show such a pointer reading false once its object
  // is freed, so a freed buddy reads as null here rather than dangling.
  TTestShape* GetBuddy() const { return Buddy.get(); }
  void SetBuddy(TTestShape* V) { Buddy = V; }
  const TkoNotifyEvent& GetOnClick() const { return OnClick; }
  // Takes the event by value and moves it in, so a caller passing a temporary gives up its copy.
  void SetOnClick(TkoNotifyEvent V) { OnClick = std::move(V); }

  bool Visible = true, IsMouseOver = false, IsPressed = false;
  int32_t Count = 0;
  TTestKind Kind = TTestKind::tkNone;
  // A new shape starts with both sdLeft and sdTop in the set, not an empty set.
  TkoSet<TTestSide> Sides{TTestSide::sdLeft, TTestSide::sdTop};
  float Opacity = 1, Width = 0;
  double Scale = 1;
  std::string Caption;
  std::u16string Text;
  // The default initializer gives every shape its own brush from construction, and the brush is
  // destroyed along with the shape.
  std::unique_ptr<TTestBrush> Fill = std::make_unique<TTestBrush>();
  std::unique_ptr<TkoCollection> Points;
  TkoWeakPtr<TTestShape> Buddy;
  TkoNotifyEvent OnClick;
  // Tests reset this to zero and read it after freeing trees. For example, two parents that each
  // hold two shapes read 4 once both parents are freed.
  static int Destroyed;
};

// A part that counts the Loaded calls it hears and whether it was loading when its Count
// was set.
class TTestPart : public TTestShape {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TTestShape::TTestShape;
  // Overrides Loaded so each call can be counted in LoadedCalls, which starts at zero for each
  // part.
  void Loaded() override;
  int LoadedCalls = 0;
};

// An owner that makes a part and publishes it (a sub-component) with its own values.
class TTestRow : public TkoObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TTestRow(TkoComponent* Owner);
  TTestPart* GetPart() const { return Part.get(); }
  // The row owns the part as a component. The weak pointer only observes it, and reads null once
  // the part has been freed.
  TkoWeakPtr<TTestPart> Part;  // owned as a component
};

// An animation that records how it was driven.
class TTestAnimation : public TkoAnimation {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TkoAnimation::TkoAnimation;
  void Start() override;
  void Stop() override;
  // Starts and Stops count the overridden calls, so tests can check how often the animation was
  // driven.
  int Starts = 0, Stops = 0;
  // A hook that a test sets to act at the moment of starting. The tree test uses it to free the
  // animation's own parent while the dispatch is still running.
  std::function<void()> OnStart;
};

// Adds nothing but its own class record, so an effect of a distinct class can be registered and
// found.
class TTestEffect : public TkoEffect {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TkoEffect::TkoEffect;
};

// Registers the core classes and these.
void RegisterTestClasses();

}  // namespace ko::test
