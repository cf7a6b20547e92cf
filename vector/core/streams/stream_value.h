// SPDX-License-Identifier: MIT
// The values and records of a component stream, independent of its binary or text
// form: a component is its class, name, property records and children; a value is
// one kind byte's worth of data. The binary and text codecs read and write these
// records, and the object reader and writer map them to and from objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vector/core/base/errors.h"
#include "vector/core/base/extended.h"

namespace ko {

// The kind byte of a value; 16 and 17 are not part of the format.
enum class TkoValueKind : uint8_t {
  muValueNull = 0,  // ends property lists, child lists, lists and collections
  muValueList = 1,
  muValueInt8 = 2,
  muValueInt16 = 3,
  muValueInt32 = 4,
  muValueExtended = 5,
  muValueString = 6,  // short string, up to 255 bytes
  muValueIdent = 7,
  muValueFalse = 8,
  muValueTrue = 9,
  muValueBinary = 10,
  muValueSet = 11,
  muValueLString = 12,
  muValueNil = 13,
  muValueCollection = 14,
  muValueSingle = 15,
  muValueWString = 18,
  muValueInt64 = 19,
  muValueUTF8String = 20,
};

bool IsKnownValueKind(uint8_t Kind);

struct TkoStreamCollectionItem;

struct TkoStreamValue {
  TkoValueKind Kind = TkoValueKind::muValueNull;
  int64_t Integer = 0;                              // Int8, Int16, Int32, Int64
  TkoExtended Extended;                             // Extended
  float Single = 0;                                 // Single
  std::string Bytes;                                // String, LString, UTF8String, Ident, Binary
  std::u16string Wide;                              // WString
  std::vector<std::string> Members;                 // Set
  std::vector<TkoStreamValue> Items;                // List
  std::vector<TkoStreamCollectionItem> Collection;  // Collection

  // The smallest integer kind that holds V.
  static TkoStreamValue Int(int64_t V);
  static TkoStreamValue Float(const TkoExtended& V);
  // An 8-bit (UTF-8) text: kind String up to 255 bytes, LString above.
  static TkoStreamValue String(std::string V);
  static TkoStreamValue WideString(std::u16string V);
  static TkoStreamValue Ident(std::string V);
  static TkoStreamValue Boolean(bool V);
  static TkoStreamValue Binary(std::string V);
  static TkoStreamValue Nil();
  static TkoStreamValue List(std::vector<TkoStreamValue> V);
  static TkoStreamValue Set(std::vector<std::string> V);

  bool IsInteger() const;
  bool IsFloat() const;   // Extended, Single
  bool IsString() const;  // String, LString, WString, UTF8String
  // The text of any string kind; 8-bit kinds are read as UTF-8.
  std::u16string Text() const;

  friend bool operator==(const TkoStreamValue&, const TkoStreamValue&);
};

// One property record: a name or dotted path ("Fill.Color") and its value.
struct TkoStreamProperty {
  std::string Name;
  TkoStreamValue Value;
  friend bool operator==(const TkoStreamProperty&, const TkoStreamProperty&) = default;
};

struct TkoStreamCollectionItem {
  TkoStreamValue Order;  // an integer value, or kind Null when the item has none
  std::vector<TkoStreamProperty> Properties;
  friend bool operator==(const TkoStreamCollectionItem&, const TkoStreamCollectionItem&) = default;
};

// Flags of a component record (the low nibble of its optional flag byte).
enum TkoFilerFlag : uint8_t {
  muFilerInherited = 1,
  muFilerChildPos = 2,  // Position holds the child position
  muFilerInline = 4,
};

// What a component record holds before its properties.
struct TkoStreamComponentHead {
  uint8_t Flags = 0;
  TkoStreamValue Position;  // an integer value when Flags has muFilerChildPos
  std::string ClassName;
  std::string Name;  // empty for nameless objects
  friend bool operator==(const TkoStreamComponentHead&, const TkoStreamComponentHead&) = default;
};

struct TkoStreamComponent : TkoStreamComponentHead {
  std::vector<TkoStreamProperty> Properties;
  std::vector<TkoStreamComponent> Children;
  friend bool operator==(const TkoStreamComponent&, const TkoStreamComponent&) = default;
};

// Takes the records of a stream one at a time, in stream order: a component's head, its
// properties, its children (each from BeginComponent to EndComponent), then its end. A
// reader that hands records to a sink holds only the one record it is reading, so a
// stream turns into objects or into its other form without all its records in memory.
class TkoStreamSink {
 public:
  virtual ~TkoStreamSink() = default;
  virtual void BeginComponent(TkoStreamComponentHead&& Head) = 0;
  virtual void Property(TkoStreamProperty&& Property) = 0;
  virtual void EndComponent() = 0;
};

// Collects the records it is sent into a tree; Take gives the root.
class TkoStreamTreeBuilder : public TkoStreamSink {
 public:
  void BeginComponent(TkoStreamComponentHead&& Head) override;
  void Property(TkoStreamProperty&& Property) override;
  void EndComponent() override;
  TkoStreamComponent Take() { return std::move(Root_); }

 private:
  TkoStreamComponent Root_;
  std::vector<TkoStreamComponent*> Open_;
};

// Sends the records of Root and its children to Sink, as a reader of its stream would.
void SendComponentRecords(const TkoStreamComponent& Root, TkoStreamSink& Sink);

// A stream that cannot be read or converted. Code says what is wrong; Offset is the
// byte offset in a binary stream, Line the 1-based line of a text stream (0 when not
// applicable).
enum class TkoStreamErrorCode {
  BadSignature,      // not "TPF0"
  Truncated,         // ends inside a record or value
  UnknownKind,       // a kind byte not in the format
  CountBeyondInput,  // a count or length larger than what is left
  TooDeep,           // components, lists or collections nested too deep
  BadSyntax,         // text that does not follow the text form
  BadValue,          // a number out of range, a malformed identifier, trailing data
};

class EStreamError : public EKoError {
 public:
  EStreamError(TkoStreamErrorCode Code, const std::string& Message, int64_t Offset, int Line)
      : EKoError(Message), Code_(Code), Offset_(Offset), Line_(Line) {}
  TkoStreamErrorCode Code() const { return Code_; }
  int64_t Offset() const { return Offset_; }
  int Line() const { return Line_; }

 private:
  TkoStreamErrorCode Code_;
  int64_t Offset_;
  int Line_;
};

// Components, lists and collections nested deeper than this are refused.
inline constexpr int kMaxStreamNesting = 200;

// Streams are read whole into memory, so larger input is refused (EFileError) before it is
// all read. Forms, styles and scenes stay far below this, their pictures included.
inline constexpr size_t kMaxStreamBytes = size_t{128} << 20;

}  // namespace ko
