// SPDX-License-Identifier: MIT
#include "vector/core/streams/stream_value.h"

#include <bit>
#include <limits>

#include "vector/core/base/unicode.h"

namespace ko {

using K = TkoValueKind;

// Kinds 0 to 20 are the format's kind bytes, except 16 and 17, which the enum leaves out.
bool IsKnownValueKind(uint8_t Kind) { return Kind <= 20 && Kind != 16 && Kind != 17; }

// Picks the narrowest integer kind by range; for example, 200 is above int8's 127 but within
// int16, so its kind is Int16. Integer always holds the full value.
TkoStreamValue TkoStreamValue::Int(int64_t V) {
  TkoStreamValue R;
  R.Integer = V;
  if (V >= std::numeric_limits<int8_t>::min() && V <= std::numeric_limits<int8_t>::max())
    R.Kind = K::muValueInt8;
  else if (V >= std::numeric_limits<int16_t>::min() && V <= std::numeric_limits<int16_t>::max())
    R.Kind = K::muValueInt16;
  else if (V >= std::numeric_limits<int32_t>::min() && V <= std::numeric_limits<int32_t>::max())
    R.Kind = K::muValueInt32;
  else
    R.Kind = K::muValueInt64;
  return R;
}

TkoStreamValue TkoStreamValue::Float(const TkoExtended& V) {
  TkoStreamValue R;
  R.Kind = K::muValueExtended;
  R.Extended = V;
  return R;
}

TkoStreamValue TkoStreamValue::String(std::string V) {
  TkoStreamValue R;
  // The 255-byte limit matches the short String kind, so a 256-byte text becomes LString.
  R.Kind = V.size() <= 255 ? K::muValueString : K::muValueLString;
  R.Bytes = std::move(V);
  return R;
}

TkoStreamValue TkoStreamValue::WideString(std::u16string V) {
  TkoStreamValue R;
  R.Kind = K::muValueWString;
  R.Wide = std::move(V);
  return R;
}

TkoStreamValue TkoStreamValue::Ident(std::string V) {
  TkoStreamValue R;
  R.Kind = K::muValueIdent;
  R.Bytes = std::move(V);
  return R;
}

TkoStreamValue TkoStreamValue::Boolean(bool V) {
  TkoStreamValue R;
  R.Kind = V ? K::muValueTrue : K::muValueFalse;
  return R;
}

TkoStreamValue TkoStreamValue::Binary(std::string V) {
  TkoStreamValue R;
  R.Kind = K::muValueBinary;
  R.Bytes = std::move(V);
  return R;
}

TkoStreamValue TkoStreamValue::Nil() {
  TkoStreamValue R;
  R.Kind = K::muValueNil;
  return R;
}

TkoStreamValue TkoStreamValue::List(std::vector<TkoStreamValue> V) {
  TkoStreamValue R;
  R.Kind = K::muValueList;
  R.Items = std::move(V);
  return R;
}

TkoStreamValue TkoStreamValue::Set(std::vector<std::string> V) {
  TkoStreamValue R;
  R.Kind = K::muValueSet;
  R.Members = std::move(V);
  return R;
}

bool TkoStreamValue::IsInteger() const {
  return Kind == K::muValueInt8 || Kind == K::muValueInt16 || Kind == K::muValueInt32 || Kind == K::muValueInt64;
}

bool TkoStreamValue::IsFloat() const { return Kind == K::muValueExtended || Kind == K::muValueSingle; }

bool TkoStreamValue::IsString() const {
  return Kind == K::muValueString || Kind == K::muValueLString || Kind == K::muValueWString ||
         Kind == K::muValueUTF8String;
}

// Only WString is held as UTF-16; every other kind converts Bytes from UTF-8, so a non-string kind
// gives the text of an empty or unrelated Bytes.
std::u16string TkoStreamValue::Text() const { return Kind == K::muValueWString ? Wide : Utf8ToWide(Bytes); }

// Compares only the field that the shared kind uses, so stale data in the other fields never
// affects equality.
bool operator==(const TkoStreamValue& A, const TkoStreamValue& B) {
  if (A.Kind != B.Kind) return false;
  switch (A.Kind) {
    case K::muValueInt8:
    case K::muValueInt16:
    case K::muValueInt32:
    case K::muValueInt64:
      return A.Integer == B.Integer;
    case K::muValueExtended:
      return A.Extended == B.Extended;
    case K::muValueSingle:  // bitwise: NaN payloads and -0 count
      return std::bit_cast<uint32_t>(A.Single) == std::bit_cast<uint32_t>(B.Single);
    case K::muValueString:
    case K::muValueLString:
    case K::muValueUTF8String:
    case K::muValueIdent:
    case K::muValueBinary:
      return A.Bytes == B.Bytes;
    case K::muValueWString:
      return A.Wide == B.Wide;
    case K::muValueSet:
      return A.Members == B.Members;
    case K::muValueList:
      return A.Items == B.Items;
    case K::muValueCollection:
      return A.Collection == B.Collection;
    default:
      // Null, False, True and Nil carry nothing beyond their kind, which already matched.
      return true;
  }
}

// The first call with nothing open fills Root_. Each later call adds a child to the innermost open
// component and opens that child.
void TkoStreamTreeBuilder::BeginComponent(TkoStreamComponentHead&& Head) {
  TkoStreamComponent* C = &Root_;
  // Pointers into a Children vector stay valid because each earlier sibling was already closed and
  // popped before this one is added, provided the Begin and End calls are balanced.
  if (!Open_.empty()) C = &Open_.back()->Children.emplace_back();
  // Assigns only the head part, leaving the component's property and child lists as they are.
  static_cast<TkoStreamComponentHead&>(*C) = std::move(Head);
  Open_.push_back(C);
}

void TkoStreamTreeBuilder::Property(TkoStreamProperty&& Property) {
  // Needs an open component; the property goes to the innermost one.
  Open_.back()->Properties.push_back(std::move(Property));
}

void TkoStreamTreeBuilder::EndComponent() { Open_.pop_back(); }

// Copies each record, because the sink takes rvalues. Records go out depth-first, so a component's
// properties precede its children, as a stream reader sends them.
void SendComponentRecords(const TkoStreamComponent& Root, TkoStreamSink& Sink) {
  Sink.BeginComponent(TkoStreamComponentHead(Root));
  for (const TkoStreamProperty& P : Root.Properties) Sink.Property(TkoStreamProperty(P));
  for (const TkoStreamComponent& Child : Root.Children) SendComponentRecords(Child, Sink);
  Sink.EndComponent();
}

}  // namespace ko
