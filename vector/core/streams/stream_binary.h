// SPDX-License-Identifier: MIT
// The binary form of component streams: "TPF0", then the root component record.
// TkoBinaryReader decodes values and records with every count checked against the
// bytes that are left and nesting limited; TkoBinaryWriter encodes them.
#pragma once

#include <string>
#include <string_view>

#include "vector/core/streams/stream_value.h"

namespace ko {

class TkoBinaryReader {
 public:
  explicit TkoBinaryReader(std::string_view Data) : Data_(Data) {}

  size_t Position() const { return Pos_; }
  size_t Remaining() const { return Data_.size() - Pos_; }

  void ReadSignature();
  uint8_t ReadByte();
  std::string ReadShortString();
  // A kind byte; fails on kinds that are not part of the format.
  TkoValueKind ReadKind();
  // A kind byte and its data.
  TkoStreamValue ReadValue();
  TkoStreamValue ReadValueData(TkoValueKind Kind);
  TkoStreamComponent ReadComponent();
  // Hands the component record and its children to Sink as they are read.
  void ReadComponent(TkoStreamSink& Sink);

  [[noreturn]] void Fail(TkoStreamErrorCode Code, const std::string& What) const;

 private:
  std::string_view Take(size_t Count);
  uint32_t ReadCount(size_t UnitSize);
  std::vector<TkoStreamProperty> ReadProperties();

  struct DepthGuard;
  std::string_view Data_;
  size_t Pos_ = 0;
  int Depth_ = 0;
};

// Also a sink: the records sent to it are written as they come, so a stream read from
// the other form is converted without its records all in memory.
class TkoBinaryWriter : public TkoStreamSink {
 public:
  void WriteSignature() { Out_ += "TPF0"; }
  void WriteByte(uint8_t B) { Out_.push_back(static_cast<char>(B)); }
  void WriteShortString(std::string_view S);
  void WriteValue(const TkoStreamValue& V);
  void WriteComponent(const TkoStreamComponent& C);

  void BeginComponent(TkoStreamComponentHead&& Head) override;
  void Property(TkoStreamProperty&& Property) override;
  void EndComponent() override;

  const std::string& Bytes() const { return Out_; }
  std::string Take() { return std::move(Out_); }

 private:
  void WriteLE(uint64_t V, int Size);
  void WriteProperty(const TkoStreamProperty& P);
  void WriteProperties(const std::vector<TkoStreamProperty>& Properties);
  // Ends the property list of the innermost open component when it is still open.
  void EndProperties();
  std::string Out_;
  // One entry per open component: whether its property list is still open.
  std::vector<bool> PropertiesOpen_;
};

// A whole binary stream: signature and root component. Bytes after the root are ignored.
TkoStreamComponent ReadBinaryComponentStream(std::string_view Data);
void ReadBinaryComponentStream(std::string_view Data, TkoStreamSink& Sink);
std::string WriteBinaryComponentStream(const TkoStreamComponent& Root);

}  // namespace ko
