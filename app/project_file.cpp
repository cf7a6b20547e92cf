// SPDX-License-Identifier: MIT
#include "app/project_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <variant>
#include <vector>

#include "vector/core/base/atomic_file.h"
#include "vector/core/base/text_forms.h"
#include "vector/core/base/unicode.h"
#include "vector/core/streams/stream_text.h"
#include "vector/core/streams/stream_value.h"

namespace ko::app {

EProjectError::EProjectError(int Line, const std::string& Message)
    : EKoError(Line > 0 ? "Line " + std::to_string(Line) + ": " + Message : Message), Line_(Line) {}

namespace {

// How a key's value is written and read.
enum class TForm { Boolean, CornerFlag, Number, Integer, Color, Point };

using TMember = std::variant<bool TProjectLook::*, float TProjectLook::*, int32_t TProjectLook::*,
                             std::string TProjectLook::*, TqePoint TProjectLook::*>;

struct TKey {
  const char* Name;
  TForm Form;
  TMember Member;
};

// The keys in the order they are written.
const TKey Keys[] = {
    {"background", TForm::Boolean, &TProjectLook::Background},
    {"transparent", TForm::Boolean, &TProjectLook::Transparent},
    {"backcolor", TForm::Color, &TProjectLook::BackColor},
    {"3d", TForm::Boolean, &TProjectLook::Enable3D},
    {"3drotate", TForm::Number, &TProjectLook::Rotate},
    {"3dcurve", TForm::Number, &TProjectLook::Curve},
    {"3dscalex", TForm::Number, &TProjectLook::ScaleX},
    {"corners", TForm::Boolean, &TProjectLook::Corners},
    {"cornerradius", TForm::Number, &TProjectLook::CornerRadius},
    {"cornertype", TForm::Integer, &TProjectLook::CornerType},
    {"cornertl", TForm::CornerFlag, &TProjectLook::CornerTopLeft},
    {"cornertr", TForm::CornerFlag, &TProjectLook::CornerTopRight},
    {"cornerbl", TForm::CornerFlag, &TProjectLook::CornerBottomLeft},
    {"cornerbr", TForm::CornerFlag, &TProjectLook::CornerBottomRight},
    {"shadow", TForm::Boolean, &TProjectLook::Glow},
    {"shadowblur", TForm::Number, &TProjectLook::GlowBlur},
    {"shadowcolor", TForm::Color, &TProjectLook::GlowColor},
    {"3dshadow", TForm::Boolean, &TProjectLook::Shadow},
    {"3dshadowrotate", TForm::Number, &TProjectLook::ShadowRotate},
    {"3dshadowopacity", TForm::Number, &TProjectLook::ShadowOpacity},
    {"3dshadowblur", TForm::Number, &TProjectLook::ShadowBlur},
    {"3dshadowcolor", TForm::Color, &TProjectLook::ShadowColor},
    {"stroke", TForm::Boolean, &TProjectLook::Stroke},
    {"strokewidth", TForm::Number, &TProjectLook::StrokeWidth},
    {"strokecolor", TForm::Color, &TProjectLook::StrokeColor},
    {"reflect", TForm::Boolean, &TProjectLook::Reflect},
    {"reflectlen", TForm::Number, &TProjectLook::ReflectLength},
    {"reflectop", TForm::Number, &TProjectLook::ReflectOpacity},
    {"reflectoff", TForm::Number, &TProjectLook::ReflectOffset},
    {"cameraz", TForm::Number, &TProjectLook::CameraZ},
    {"camerax", TForm::Number, &TProjectLook::CameraX},
    {"camerapos", TForm::Point, &TProjectLook::CameraPos},
};

// The number of corner types of the corner list: round, bevel, inner round, inner line.
constexpr int32_t CornerTypeCount = 4;

// --- values as text ---

// Whole numbers as plain integers; any other in the fewest digits that read back to the
// same float, so that a saved look comes back exactly ("-12.5", "0.33333334").
std::string NumberText(float Value) {
  if (!std::isfinite(Value) || Value == std::trunc(Value)) return qeFloatToDotText(Value);
  char Buffer[32];
  const auto Written = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
  return std::string(Buffer, Written.ptr);
}

std::string ValueText(const TProjectLook& Look, const TKey& Key) {
  return std::visit(
      [&](auto Member) -> std::string {
        const auto& Value = Look.*Member;
        using T = std::decay_t<decltype(Value)>;
        if constexpr (std::is_same_v<T, bool>)
          return Key.Form == TForm::CornerFlag ? (Value ? "-1" : "0") : (Value ? "True" : "False");
        else if constexpr (std::is_same_v<T, float>)
          return NumberText(Value);
        else if constexpr (std::is_same_v<T, int32_t>)
          return std::to_string(Value);
        else if constexpr (std::is_same_v<T, TqePoint>)
          return "(" + NumberText(Value.X) + "," + NumberText(Value.Y) + "," + NumberText(Value.Z) + ")";
        else
          return Value;
      },
      Key.Member);
}

// A number written with "." whatever the locale; nothing that is not finite.
float ReadNumber(std::string_view Text) {
  const float Value = DotTextToFloat(Text);  // refuses "nan", "inf" and what overflows a float
  if (!std::isfinite(Value)) throw EConvertError("not a finite number");
  return Value;
}

bool ReadBoolean(std::string_view Text) {
  if (SameText(Text, "true")) return true;
  if (SameText(Text, "false")) return false;
  try {
    return ReadNumber(Text) != 0;
  } catch (const EConvertError&) {
    throw EConvertError(QuotedExcerpt(Text) + " is not a valid boolean");
  }
}

int32_t ReadInteger(std::string_view Text) {
  int32_t Value = 0;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size())
    throw EConvertError(QuotedExcerpt(Text) + " is not a valid integer");
  return Value;
}

bool IsHexDigit(char C) { return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f'); }

// "#" and eight hexadecimal digits, alpha first; kept in upper case as the colour buttons
// write it.
std::string ReadColor(std::string_view Text) {
  if (Text.size() != 9 || Text[0] != '#' || !std::all_of(Text.begin() + 1, Text.end(), IsHexDigit))
    throw EConvertError(QuotedExcerpt(Text) + " is not a colour of the form #AARRGGBB");
  std::string Color(Text);
  for (char& C : Color) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return Color;
}

// "(" x "," y "," z ")", each a finite number.
TqePoint ReadPoint(std::string_view Text) {
  const auto Refuse = [&] { return EConvertError(QuotedExcerpt(Text) + " is not a point of the form (x,y,z)"); };
  std::string_view Inner = Text;
  while (!Inner.empty() && static_cast<unsigned char>(Inner.front()) <= 32) Inner.remove_prefix(1);
  while (!Inner.empty() && static_cast<unsigned char>(Inner.back()) <= 32) Inner.remove_suffix(1);
  if (Inner.size() < 2 || Inner.front() != '(' || Inner.back() != ')') throw Refuse();
  Inner = Inner.substr(1, Inner.size() - 2);
  float V[3];
  for (int I = 0; I < 3; ++I) {
    const size_t Comma = Inner.find(',');
    if ((Comma == std::string_view::npos) != (I == 2)) throw Refuse();
    try {
      V[I] = ReadNumber(Inner.substr(0, Comma));
    } catch (const EConvertError&) {
      throw Refuse();
    }
    if (Comma != std::string_view::npos) Inner.remove_prefix(Comma + 1);
  }
  return {V[0], V[1], V[2]};
}

// Reads Text into the member of Key, checking what the window could not take.
void ReadValue(TProjectLook& Look, const TKey& Key, std::string_view Text) {
  std::visit(
      [&](auto Member) {
        auto& Value = Look.*Member;
        using T = std::decay_t<decltype(Value)>;
        if constexpr (std::is_same_v<T, bool>)
          Value = ReadBoolean(Text);
        else if constexpr (std::is_same_v<T, float>)
          Value = ReadNumber(Text);
        else if constexpr (std::is_same_v<T, int32_t>)
          Value = ReadInteger(Text);
        else if constexpr (std::is_same_v<T, TqePoint>)
          Value = ReadPoint(Text);
        else
          Value = ReadColor(Text);
      },
      Key.Member);
}

void CheckLimits(const TProjectLook& Look, const char* Name) {
  if (std::strcmp(Name, "cornertype") == 0 && (Look.CornerType < 0 || Look.CornerType >= CornerTypeCount))
    throw EConvertError("the corner type must be 0 to " + std::to_string(CornerTypeCount - 1));
  if (std::strcmp(Name, "camerapos") == 0) {
    const TqePoint& P = Look.CameraPos;
    const float Far = -CameraFarthest;
    if (P.Y > CameraNearest || P.Y < CameraFarthest || std::fabs(P.X) > Far || std::fabs(P.Z) > Far)
      throw EConvertError("the camera must stay at Y " + qeFloatToDotText(CameraFarthest) + " to " +
                          qeFloatToDotText(CameraNearest) + ", X and Z within " + qeFloatToDotText(Far));
  }
}

// --- comments ---

// A PNG's size from its header: the signature, then the IHDR chunk (length, type, width,
// height). False when the bytes are no PNG.
bool PngSize(std::string_view Bytes, uint32_t& Width, uint32_t& Height) {
  static constexpr char Signature[] = "\x89PNG\r\n\x1A\n";
  if (Bytes.size() < 24 || Bytes.substr(0, 8) != std::string_view(Signature, 8) || Bytes.substr(12, 4) != "IHDR")
    return false;
  const auto Word = [&](size_t At) {
    uint32_t V = 0;
    for (size_t I = 0; I < 4; ++I) V = V << 8 | static_cast<unsigned char>(Bytes[At + I]);
    return V;
  };
  Width = Word(16);
  Height = Word(20);
  return true;
}

// Checks a comment's stream before any object is made of it: one object of a comment's
// class, no children, every number finite and its size, text and picture within bounds.
class TCommentCheck : public TkoStreamSink {
 public:
  // Pixels counts the pixels of the pictures of every comment checked so far.
  explicit TCommentCheck(uint64_t& Pixels) : Pixels_(Pixels) {}
  void BeginComponent(TkoStreamComponentHead&& Head) override {
    if (Depth_++ > 0) throw EConvertError("a comment holds no other objects");
    if (Head.ClassName != "TkoText" && Head.ClassName != "TkoImage")
      throw EConvertError("a comment must be a TkoText or a TkoImage, not " + QuotedExcerpt(Head.ClassName));
  }
  void Property(TkoStreamProperty&& Property) override { CheckValue(Property.Name, Property.Value, Pixels_); }
  void EndComponent() override { --Depth_; }

 private:
  static bool IsExtent(const std::string& Name) {
    return SameText(Name, "Width") || SameText(Name, "Height") || SameText(Name, "Font.Size");
  }
  static void CheckValue(const std::string& Name, const TkoStreamValue& Value, uint64_t& Pixels) {
    if (Value.IsFloat()) {
      const double V = Value.Kind == TkoValueKind::muValueSingle ? Value.Single : Value.Extended.ToDouble();
      if (!std::isfinite(V)) throw EConvertError(Name + " is not a finite number");
      if (IsExtent(Name) && std::fabs(V) > MaxCommentExtent) throw TooLarge(Name);
    } else if (Value.IsInteger()) {
      if (IsExtent(Name) && std::fabs(static_cast<double>(Value.Integer)) > MaxCommentExtent) throw TooLarge(Name);
    } else if (Value.IsString()) {
      const size_t Length = Value.Kind == TkoValueKind::muValueWString ? Value.Wide.size() : Value.Bytes.size();
      if (Length > MaxCommentTextLength)
        throw EConvertError("the text " + Name + " is longer than " + std::to_string(MaxCommentTextLength) +
                            " characters");
    } else if (Value.Kind == TkoValueKind::muValueBinary && Name.size() >= 3 &&
               SameText(std::string_view(Name).substr(Name.size() - 3), "PNG")) {
      uint32_t Width = 0, Height = 0;
      if (!PngSize(Value.Bytes, Width, Height)) throw EConvertError("the picture " + Name + " is no PNG");
      if (Width == 0 || Height == 0 || Width > static_cast<uint32_t>(MaxCommentPictureSide) ||
          Height > static_cast<uint32_t>(MaxCommentPictureSide))
        throw EConvertError("the picture " + Name + " of " + std::to_string(Width) + " x " + std::to_string(Height) +
                            " pixels is outside 1 to " + std::to_string(MaxCommentPictureSide) + " pixels a side");
      // Each picture within its bound, many could still take gigabytes together.
      Pixels += uint64_t{Width} * Height;
      if (Pixels > MaxCommentPixels)
        throw EConvertError("the pictures of the comments hold more than " + std::to_string(MaxCommentPixels >> 20) +
                            " Mi pixels in all");
    }
    for (const TkoStreamValue& Item : Value.Items) CheckValue(Name, Item, Pixels);
    for (const TkoStreamCollectionItem& Item : Value.Collection)
      for (const TkoStreamProperty& Property : Item.Properties)
        CheckValue(Name + "." + Property.Name, Property.Value, Pixels);
  }
  static EConvertError TooLarge(const std::string& Name) {
    return EConvertError(Name + " lies beyond " + qeFloatToDotText(MaxCommentExtent));
  }

  int Depth_ = 0;
  uint64_t& Pixels_;
};

void CheckComment(const std::string& Stream, uint64_t& Pixels) {
  TCommentCheck Check(Pixels);
  try {
    ReadTextComponentStream(Stream, Check);
  } catch (const EStreamError& E) {
    throw EConvertError(std::string("the comment is no readable object: ") + E.what());
  }
}

// --- lines ---

struct TLine {
  std::string_view Name, Value;
  int Number = 0;
};

// Hands each line of Text (ended by CR LF, LF or CR) to Visit as name and value, keeping
// none: a file of millions of short lines costs no memory for them. Blank lines are
// allowed; any other line must hold a name and "=".
template <class F>
void ForEachLine(std::string_view Text, F&& Visit) {
  int Number = 0;
  size_t Start = 0;
  while (Start < Text.size()) {
    size_t End = Text.find_first_of("\r\n", Start);
    if (End == std::string_view::npos) End = Text.size();
    const std::string_view Line = Text.substr(Start, End - Start);
    ++Number;
    Start = End + (Text.compare(End, 2, "\r\n") == 0 ? 2 : 1);
    if (Line.empty()) continue;
    const size_t Equals = Line.find('=');
    if (Equals == std::string_view::npos || Equals == 0)
      throw EProjectError(Number, QuotedExcerpt(Line) + " is no name=value line of a project file");
    Visit(TLine{Line.substr(0, Equals), Line.substr(Equals + 1), Number});
  }
}

// The index of a comment's line "item<Index>" (no leading zero: "item01" is not item 1);
// false for any other name.
bool ItemIndex(std::string_view Name, size_t& Index) {
  if (Name.size() < 5 || !SameText(Name.substr(0, 4), "item")) return false;
  const std::string_view Digits = Name.substr(4);
  const auto [End, Error] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Index);
  return Error == std::errc() && End == Digits.data() + Digits.size() && (Digits.size() == 1 || Digits[0] != '0');
}

// What the first pass keeps of the file: the first line of each setting and of "count",
// and how many lines and comment lines there are.
struct TSettingLines {
  TLine Settings[std::size(Keys)];  // Number 0: not found
  TLine Count;
  size_t Lines = 0, ItemLines = 0;
};

TSettingLines FindSettingLines(std::string_view Text) {
  TSettingLines Found;
  ForEachLine(Text, [&](const TLine& Line) {
    ++Found.Lines;
    size_t Index = 0;
    if (ItemIndex(Line.Name, Index)) {
      ++Found.ItemLines;
      return;
    }
    if (!Found.Count.Number && SameText(Line.Name, "count")) {
      Found.Count = Line;
      return;
    }
    for (size_t K = 0; K < std::size(Keys); ++K) {
      // Names compare without regard to case; the first line of a name counts.
      if (Found.Settings[K].Number || Line.Name.size() != std::strlen(Keys[K].Name) ||
          !SameText(Line.Name, Keys[K].Name))
        continue;
      Found.Settings[K] = Line;
      return;
    }
  });
  return Found;
}

// The first line of each name "item0" .. "item<Bound - 1>", found in a second pass.
std::vector<TLine> FindItems(std::string_view Text, size_t Bound) {
  std::vector<TLine> Items(Bound);
  ForEachLine(Text, [&](const TLine& Line) {
    size_t Index = 0;
    if (ItemIndex(Line.Name, Index) && Index < Bound && !Items[Index].Number) Items[Index] = Line;
  });
  return Items;
}

}  // namespace

std::string StringToHex(std::string_view Text) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string Hex;
  Hex.reserve(Text.size() * 2);
  for (const char C : Text) {
    const auto Byte = static_cast<unsigned char>(C);
    Hex += Digits[Byte >> 4];
    Hex += Digits[Byte & 15];
  }
  return Hex;
}

std::string HexToString(std::string_view Hex) {
  if (Hex.size() % 2 != 0) throw EConvertError("the hexadecimal text has an odd number of digits");
  std::string Text(Hex.size() / 2, '\0');
  for (size_t I = 0; I < Text.size(); ++I) {
    unsigned Byte = 0;
    const auto [End, Error] = std::from_chars(Hex.data() + 2 * I, Hex.data() + 2 * I + 2, Byte, 16);
    if (Error != std::errc() || End != Hex.data() + 2 * I + 2)
      throw EConvertError(QuotedExcerpt(Hex.substr(2 * I, 2)) + " is not a hexadecimal byte");
    Text[I] = static_cast<char>(Byte);
  }
  return Text;
}

std::string FormatProject(const TProject& Project) {
  std::string Text;
  const auto Add = [&Text](std::string_view Name, std::string_view Value) {
    Text.append(Name).append("=").append(Value).append("\r\n");
  };
  for (const TKey& Key : Keys) Add(Key.Name, ValueText(Project.Look, Key));
  if (!Project.Comments.empty()) {
    Add("count", std::to_string(Project.Comments.size()));
    for (size_t I = 0; I < Project.Comments.size(); ++I)
      Add("item" + std::to_string(I), StringToHex(Project.Comments[I]));
  }
  return Text;
}

TProject ParseProject(std::string_view Text) {
  const TSettingLines Found = FindSettingLines(Text);
  TProject Project;
  for (size_t K = 0; K < std::size(Keys); ++K) {
    const TKey& Key = Keys[K];
    const TLine& Line = Found.Settings[K];
    if (!Line.Number) throw EProjectError(0, std::string("The project file lacks the setting \"") + Key.Name + "\"");
    try {
      ReadValue(Project.Look, Key, Line.Value);
      CheckLimits(Project.Look, Key.Name);
    } catch (const EConvertError& E) {
      throw EProjectError(Line.Number, std::string(Key.Name) + ": " + E.what());
    }
  }
  const TLine& Count = Found.Count;
  if (!Count.Number || Count.Value.empty()) return Project;
  int32_t Comments = 0;
  try {
    Comments = ReadInteger(Count.Value);
  } catch (const EConvertError& E) {
    throw EProjectError(Count.Number, std::string("count: ") + E.what());
  }
  // Each comment takes a line of its own, so no count beyond the lines is true.
  if (Comments < 0 || static_cast<size_t>(Comments) > Found.Lines)
    throw EProjectError(Count.Number, "count " + std::to_string(Comments) + " is not 0 to the " +
                                          std::to_string(Found.Lines) + " lines of the file");
  // With fewer comment lines than the count, one of the first of them is missing: the
  // search stops there, so what it keeps is bounded by the lines there are.
  const std::vector<TLine> Items = FindItems(Text, std::min(static_cast<size_t>(Comments), Found.ItemLines + 1));
  Project.Comments.reserve(Items.size());
  uint64_t Pixels = 0;
  for (size_t I = 0; I < static_cast<size_t>(Comments); ++I) {
    const std::string Name = "item" + std::to_string(I);
    if (I >= Items.size() || !Items[I].Number)
      throw EProjectError(Count.Number, "count is " + std::to_string(Comments) + " but there is no " + Name);
    // A comment that makes no comment, its hexadecimal text broken or its stream no comment,
    // is left out, its pictures uncounted; the rest of the project still loads.
    std::string Comment;
    uint64_t WithThis = Pixels;
    try {
      Comment = HexToString(Items[I].Value);
      CheckComment(Comment, WithThis);
    } catch (const EConvertError& E) {
      Project.Skipped.Add(SkippedCommentText(I, Items[I].Number, E.what()));
      continue;
    }
    Pixels = WithThis;
    Project.Comments.push_back(std::move(Comment));
    Project.CommentLines.push_back(Items[I].Number);
    Project.CommentItems.push_back(I);
  }
  return Project;
}

std::string SkippedCommentText(size_t Index, int Line, const std::string& Why) {
  return "item" + std::to_string(Index) + " (line " + std::to_string(Line) + "): " + Why;
}

void WriteProjectFile(const std::string& FileName, const TProject& Project) {
  const std::string Text = FormatProject(Project);
  if (Text.size() > MaxProjectBytes)
    throw EProjectError(
        0, "The project is larger than the " + std::to_string(MaxProjectBytes >> 20) + " MiB a project file may hold");
  // What cannot be read back whole is not written.
  if (const TProject Back = ParseProject(Text); Back.Skipped.Count > 0)
    throw EProjectError(0, "The comment " + Back.Skipped.Named.front() + " would not read back");
  WriteFileAtomically(FileName, Text);
}

TProject ReadProjectFile(const std::string& FileName) { return ParseProject(ReadFileBytes(FileName, MaxProjectBytes)); }

}  // namespace ko::app
