// SPDX-License-Identifier: MIT
// Owners for value-object tests: a 2D object that publishes one of each value object and
// counts each one's OnChange, a named brush object that resource brushes find, and the
// stream helpers the tests share.
#pragma once

#include <string>
#include <vector>

#include "vector/core/values/bounds.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/font.h"
#include "vector/core/values/gradient.h"
#include "vector/core/objects/object.h"
#include "vector/core/values/position.h"
#include "vector/core/streams/stream_value.h"

namespace ko::test {

// Counts the notifications of one value object and remembers the last sender.
struct TChangeCounter {
  int Count = 0;
  TkoPersistent* Sender = nullptr;
  void Changed(TkoPersistent* From) {
    ++Count;
    Sender = From;
  }
  TkoNotifyEvent Handler() { return TkoNotifyEvent::Bind<&TChangeCounter::Changed>(this); }
};

// Publishes Margins (default (0,0,0,0)), Padding (default (4,4,4,4)), Position (default
// (0,0)), Fill (solid "#FFE0E0E0"), Font and Transform, as a shape would.
class TTestValueHost : public TkoObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TTestValueHost(TkoComponent* Owner);

  TkoBounds* GetMargins() const { return Margins.get(); }
  TkoBounds* GetPadding() const { return Padding.get(); }
  TkoPosition* GetPosition() const { return Position.get(); }
  TkoBrush* GetFill() const { return Fill.get(); }
  TkoFont* GetFont() const { return Font.get(); }
  TkoTransform* GetTransform() const { return Transform.get(); }

  TkoOwned<TkoBounds> Margins, Padding;
  TkoOwned<TkoPosition> Position;
  TkoOwned<TkoBrush> Fill;
  TkoOwned<TkoFont> Font;
  TkoOwned<TkoTransform> Transform;
  TChangeCounter MarginsChanges, PaddingChanges, PositionChanges, FillChanges, FontChanges, TransformChanges;
};

// A named brush (as the style book's brush objects are): publishes Brush, solid white.
class TTestBrushObject : public TkoObject, public TkoBrushSource {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  TTestBrushObject(TkoComponent* Owner, const std::string& Name = {}, TkoColor Color = 0xFFFFFFFFu);
  TkoBrush* GetBrush() const override { return Brush.get(); }

  TkoOwned<TkoBrush> Brush;
};

// Objects of the tree die through Free, which takes them out of the global object list.
inline TkoOwned<TTestValueHost> MakeHost() { return TkoOwned<TTestValueHost>(new TTestValueHost(nullptr)); }
inline TkoOwned<TTestBrushObject> MakeBrushObject(const std::string& Name, TkoColor Color = 0xFFFFFFFFu) {
  return TkoOwned<TTestBrushObject>(new TTestBrushObject(nullptr, Name, Color));
}

// The published and data properties Object writes.
std::vector<TkoStreamProperty> WrittenProperties(TkoPersistent& Object);
// The properties as the text form of a component stream writes them, one per line
// without indentation ("Margins.Rect = '(8,0,0,0)'").
std::string WrittenText(TkoPersistent& Object);
// Reads the properties into Root as a stream record would; errors throw EReadError.
void ReadProperties(TkoComponent& Root, const std::vector<TkoStreamProperty>& Properties);
// As ReadProperties from the text form of the properties (one per line).
void ReadText(TkoComponent& Root, const std::string& Lines);

}  // namespace ko::test
