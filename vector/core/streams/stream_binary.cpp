// SPDX-License-Identifier: MIT
#include "vector/core/streams/stream_binary.h"

#include <bit>
#include <cassert>
#include <cstring>

namespace ko {

using K = TkoValueKind;
using Code = TkoStreamErrorCode;

// Counts nesting of lists, collections and components on the reader. The constructor fails once
// Depth_ passes kMaxStreamNesting, which bounds recursion on deeply nested input. The destructor
// undoes the count when a scope that entered fully is left, including by a throw.
struct TkoBinaryReader::DepthGuard {
  explicit DepthGuard(TkoBinaryReader& R) : Reader(R) {
    if (++Reader.Depth_ > kMaxStreamNesting) Reader.Fail(Code::TooDeep, "nesting too deep");
  }
  ~DepthGuard() { --Reader.Depth_; }
  TkoBinaryReader& Reader;
};

// Every read error ends here. The message and the exception both carry Pos_, which callers rewind
// first when the offending item began earlier.
void TkoBinaryReader::Fail(TkoStreamErrorCode ErrorCode, const std::string& What) const {
  throw EStreamError(ErrorCode, "Invalid stream format at byte " + std::to_string(Pos_) + ": " + What,
                     static_cast<int64_t>(Pos_), 0);
}

// Bounds-checked slice of the input. The view points into Data_, so it lives only as long as the
// input buffer. Pos_ moves only on success.
std::string_view TkoBinaryReader::Take(size_t Count) {
  if (Count > Remaining()) Fail(Code::Truncated, "unexpected end of stream");
  const std::string_view R = Data_.substr(Pos_, Count);
  Pos_ += Count;
  return R;
}

void TkoBinaryReader::ReadSignature() {
  // Checks the four signature bytes before consuming them.
  if (Remaining() < 4 || Data_.substr(Pos_, 4) != "TPF0") Fail(Code::BadSignature, "no \"TPF0\" signature");
  Pos_ += 4;
}

uint8_t TkoBinaryReader::ReadByte() { return static_cast<uint8_t>(Take(1)[0]); }

// One length byte, so at most 255 bytes. An empty result also ends property lists, set members and
// component records.
std::string TkoBinaryReader::ReadShortString() {
  const uint8_t Len = ReadByte();
  return std::string(Take(Len));
}

TkoValueKind TkoBinaryReader::ReadKind() {
  const uint8_t Kind = ReadByte();
  if (!IsKnownValueKind(Kind)) {
    // Steps back over the bad byte so the reported offset points at it.
    --Pos_;
    Fail(Code::UnknownKind, "unknown value kind " + std::to_string(Kind));
  }
  return static_cast<TkoValueKind>(Kind);
}

namespace {
// Assembles from the last byte down, so the first byte lands lowest: bytes 01 02 give 0x0201.
uint64_t LittleEndian(std::string_view Bytes) {
  uint64_t V = 0;
  for (size_t I = Bytes.size(); I-- > 0;) V = (V << 8) | static_cast<uint8_t>(Bytes[I]);
  return V;
}
}  // namespace

// A 32-bit count of units of UnitSize bytes, refused when the units cannot all be there.
uint32_t TkoBinaryReader::ReadCount(size_t UnitSize) {
  // Checked against the remaining input before anything is allocated, with the product taken in 64
  // bits. A count of 0xFFFFFFFF on a short stream fails here at once.
  const auto Count = static_cast<uint32_t>(LittleEndian(Take(4)));
  if (static_cast<uint64_t>(Count) * UnitSize > Remaining()) {
    // Rewinds to the count field so the error names its offset.
    Pos_ -= 4;
    Fail(Code::CountBeyondInput, "length " + std::to_string(Count) + " beyond the end of the stream");
  }
  return Count;
}

TkoStreamValue TkoBinaryReader::ReadValue() { return ReadValueData(ReadKind()); }

TkoStreamValue TkoBinaryReader::ReadValueData(TkoValueKind Kind) {
  TkoStreamValue V;
  V.Kind = Kind;
  switch (Kind) {
    case K::muValueNull:
    case K::muValueFalse:
    case K::muValueTrue:
    case K::muValueNil:
      break;
    case K::muValueInt8:
      // Casting through the signed fixed-width type sign-extends, so byte FF reads as -1.
      V.Integer = static_cast<int8_t>(LittleEndian(Take(1)));
      break;
    case K::muValueInt16:
      V.Integer = static_cast<int16_t>(LittleEndian(Take(2)));
      break;
    case K::muValueInt32:
      V.Integer = static_cast<int32_t>(LittleEndian(Take(4)));
      break;
    case K::muValueInt64:
      V.Integer = static_cast<int64_t>(LittleEndian(Take(8)));
      break;
    case K::muValueExtended:
      // The ten bytes of an extended value are kept raw, in stream order.
      std::memcpy(V.Extended.Bytes.data(), Take(10).data(), 10);
      break;
    case K::muValueSingle:
      // bit_cast reinterprets the little-endian bits as a float without numeric conversion.
      V.Single = std::bit_cast<float>(static_cast<uint32_t>(LittleEndian(Take(4))));
      break;
    case K::muValueString:
    case K::muValueIdent:
      V.Bytes = ReadShortString();
      break;
    case K::muValueLString:
    case K::muValueUTF8String:
    case K::muValueBinary:
      V.Bytes = std::string(Take(ReadCount(1)));
      break;
    case K::muValueWString: {
      // The count is in 16-bit units. ReadCount(2) has already checked that Count times 2 bytes
      // remain.
      const std::string_view Units = Take(size_t{ReadCount(2)} * 2);
      V.Wide.resize(Units.size() / 2);
      for (size_t I = 0; I < V.Wide.size(); ++I)
        V.Wide[I] = static_cast<char16_t>(LittleEndian(Units.substr(I * 2, 2)));
      break;
    }
    case K::muValueSet:
      for (std::string Member = ReadShortString(); !Member.empty(); Member = ReadShortString())
        V.Members.push_back(std::move(Member));
      break;
    case K::muValueList: {
      // Items are read until a null kind byte, which is why a list cannot hold a null item.
      DepthGuard Guard(*this);
      for (K ItemKind = ReadKind(); ItemKind != K::muValueNull; ItemKind = ReadKind())
        V.Items.push_back(ReadValueData(ItemKind));
      break;
    }
    case K::muValueCollection: {
      DepthGuard Guard(*this);
      // An item either starts directly with the list kind, or carries an integer order value first
      // and then the list kind.
      for (K ItemKind = ReadKind(); ItemKind != K::muValueNull; ItemKind = ReadKind()) {
        TkoStreamCollectionItem Item;
        if (ItemKind != K::muValueList) {
          // Remembers the order value's kind byte so the failure offset points at it.
          const size_t ItemStart = Pos_ - 1;
          Item.Order = ReadValueData(ItemKind);
          if (!Item.Order.IsInteger()) {
            Pos_ = ItemStart;
            Fail(Code::BadValue, "collection item order is no integer");
          }
          if (ReadKind() != K::muValueList) Fail(Code::BadValue, "collection item does not start a list");
        }
        Item.Properties = ReadProperties();
        V.Collection.push_back(std::move(Item));
      }
      break;
    }
  }
  return V;
}

std::vector<TkoStreamProperty> TkoBinaryReader::ReadProperties() {
  std::vector<TkoStreamProperty> Properties;
  for (std::string Name = ReadShortString(); !Name.empty(); Name = ReadShortString())
    Properties.push_back({std::move(Name), ReadValue()});
  return Properties;
}

TkoStreamComponent TkoBinaryReader::ReadComponent() {
  TkoStreamTreeBuilder Tree;
  ReadComponent(Tree);
  return Tree.Take();
}

void TkoBinaryReader::ReadComponent(TkoStreamSink& Sink) {
  DepthGuard Guard(*this);
  TkoStreamComponentHead C;
  // A first byte whose high nibble is F is a flag byte carrying the flags in its low four bits.
  // The writer emits such a byte for any class name of 240 bytes or more, so a plain length byte
  // never looks like one.
  if (Remaining() > 0 && (static_cast<uint8_t>(Data_[Pos_]) & 0xF0) == 0xF0) {
    C.Flags = ReadByte() & 0x0F;
    if (C.Flags & muFilerChildPos) {
      C.Position = ReadValue();
      if (!C.Position.IsInteger()) Fail(Code::BadValue, "child position is no integer");
    }
  }
  C.ClassName = ReadShortString();
  if (C.ClassName.empty()) Fail(Code::BadValue, "empty class name");
  C.Name = ReadShortString();
  Sink.BeginComponent(std::move(C));
  for (std::string Name = ReadShortString(); !Name.empty(); Name = ReadShortString())
    Sink.Property({std::move(Name), ReadValue()});
  while (true) {
    // Checked before Data_[Pos_] is read, since that index would lie past the input. Children
    // follow the properties until a zero byte, which the increment below consumes.
    if (Remaining() == 0) Fail(Code::Truncated, "unexpected end of stream");
    if (Data_[Pos_] == 0) break;
    ReadComponent(Sink);
  }
  ++Pos_;
  Sink.EndComponent();
}

TkoStreamComponent ReadBinaryComponentStream(std::string_view Data) {
  TkoStreamTreeBuilder Tree;
  ReadBinaryComponentStream(Data, Tree);
  return Tree.Take();
}

// Checks the signature, then reports the tree to Sink as nested BeginComponent, Property and
// EndComponent calls.
void ReadBinaryComponentStream(std::string_view Data, TkoStreamSink& Sink) {
  TkoBinaryReader Reader(Data);
  Reader.ReadSignature();
  Reader.ReadComponent(Sink);
}

// --- writing ---

namespace {
[[noreturn]] void WriteFail(const std::string& What) {
  throw EStreamError(Code::BadValue, "Cannot write stream: " + What, -1, 0);
}
}  // namespace

// Writes the low Size bytes, least significant first. A negative Integer keeps its
// two's-complement low bytes, so -1 written as Int16 gives FF FF.
void TkoBinaryWriter::WriteLE(uint64_t V, int Size) {
  for (int I = 0; I < Size; ++I) WriteByte(static_cast<uint8_t>(V >> (8 * I)));
}

void TkoBinaryWriter::WriteShortString(std::string_view S) {
  if (S.size() > 255) WriteFail("short string longer than 255 bytes");
  WriteByte(static_cast<uint8_t>(S.size()));
  Out_ += S;
}

// The kind byte comes first, then the payload in the layout ReadValueData expects.
void TkoBinaryWriter::WriteValue(const TkoStreamValue& V) {
  WriteByte(static_cast<uint8_t>(V.Kind));
  const auto Length32 = [&](size_t N) {
    if (N > 0xFFFFFFFFu) WriteFail("value longer than 4 GiB");
    WriteLE(N, 4);
  };
  switch (V.Kind) {
    case K::muValueNull:
    case K::muValueFalse:
    case K::muValueTrue:
    case K::muValueNil:
      break;
    case K::muValueInt8:
      WriteLE(static_cast<uint64_t>(V.Integer), 1);
      break;
    case K::muValueInt16:
      WriteLE(static_cast<uint64_t>(V.Integer), 2);
      break;
    case K::muValueInt32:
      WriteLE(static_cast<uint64_t>(V.Integer), 4);
      break;
    case K::muValueInt64:
      WriteLE(static_cast<uint64_t>(V.Integer), 8);
      break;
    case K::muValueExtended:
      Out_.append(reinterpret_cast<const char*>(V.Extended.Bytes.data()), 10);
      break;
    case K::muValueSingle:
      WriteLE(std::bit_cast<uint32_t>(V.Single), 4);
      break;
    case K::muValueString:
    case K::muValueIdent:
      WriteShortString(V.Bytes);
      break;
    case K::muValueLString:
    case K::muValueUTF8String:
    case K::muValueBinary:
      Length32(V.Bytes.size());
      Out_ += V.Bytes;
      break;
    case K::muValueWString:
      // The length counts 16-bit units, not bytes, matching ReadCount(2) on reading.
      Length32(V.Wide.size());
      for (char16_t U : V.Wide) WriteLE(U, 2);
      break;
    case K::muValueSet:
      for (const std::string& M : V.Members) {
        // An empty member would read back as the end of the set.
        if (M.empty()) WriteFail("empty set member");
        WriteShortString(M);
      }
      WriteByte(0);
      break;
    case K::muValueList:
      for (const TkoStreamValue& Item : V.Items) {
        // A null item would read back as the end of the list.
        if (Item.Kind == K::muValueNull) WriteFail("null value inside a list");
        WriteValue(Item);
      }
      WriteByte(0);
      break;
    case K::muValueCollection:
      for (const TkoStreamCollectionItem& Item : V.Collection) {
        // A null Order means the item has no order value and begins directly with the list marker.
        if (Item.Order.Kind != K::muValueNull) {
          if (!Item.Order.IsInteger()) WriteFail("collection item order is no integer");
          WriteValue(Item.Order);
        }
        WriteByte(static_cast<uint8_t>(K::muValueList));
        WriteProperties(Item.Properties);
      }
      WriteByte(0);
      break;
  }
}

void TkoBinaryWriter::WriteProperty(const TkoStreamProperty& P) {
  if (P.Name.empty()) WriteFail("property without a name");
  WriteShortString(P.Name);
  WriteValue(P.Value);
}

void TkoBinaryWriter::WriteProperties(const std::vector<TkoStreamProperty>& Properties) {
  for (const TkoStreamProperty& P : Properties) WriteProperty(P);
  WriteByte(0);
}

void TkoBinaryWriter::WriteComponent(const TkoStreamComponent& C) { SendComponentRecords(C, *this); }

// Closes the parent's property block first, since children follow properties. PropertiesOpen_
// holds one flag per open component, true while properties may still be written.
void TkoBinaryWriter::BeginComponent(TkoStreamComponentHead&& C) {
  EndProperties();
  if (C.Flags & 0xF0) WriteFail("component flags beyond the low four bits");
  // A class name of 240 bytes or more starts with a length byte that reads as a flag
  // byte, so such a record always gets an explicit (possibly empty) flag byte.
  if (C.Flags != 0 || C.ClassName.size() >= 0xF0) {
    WriteByte(static_cast<uint8_t>(0xF0 | C.Flags));
    if (C.Flags & muFilerChildPos) {
      if (!C.Position.IsInteger()) WriteFail("child position is no integer");
      WriteValue(C.Position);
    }
  }
  if (C.ClassName.empty()) WriteFail("component without a class name");
  WriteShortString(C.ClassName);
  WriteShortString(C.Name);
  PropertiesOpen_.push_back(true);
}

void TkoBinaryWriter::Property(TkoStreamProperty&& P) {
  assert(!PropertiesOpen_.empty() && PropertiesOpen_.back() && "properties come before the children");
  WriteProperty(P);
}

void TkoBinaryWriter::EndProperties() {
  // Writes the property terminator at most once per component; later calls do nothing.
  if (PropertiesOpen_.empty() || !PropertiesOpen_.back()) return;
  WriteByte(0);
  PropertiesOpen_.back() = false;
}

// Closes the properties if still open, then writes the zero that ends the children.
void TkoBinaryWriter::EndComponent() {
  EndProperties();
  PropertiesOpen_.pop_back();
  WriteByte(0);
}

// Writes the signature, then the whole tree. SendComponentRecords drives this writer's
// BeginComponent, Property and EndComponent.
std::string WriteBinaryComponentStream(const TkoStreamComponent& Root) {
  TkoBinaryWriter Writer;
  Writer.WriteSignature();
  Writer.WriteComponent(Root);
  return Writer.Take();
}

}  // namespace ko
