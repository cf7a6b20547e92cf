// SPDX-License-Identifier: MIT
#include "tests/vector/core/values/value_test_host.h"

#include <algorithm>
#include <sstream>

#include "vector/core/objects/object_stream.h"
#include "vector/core/streams/stream_text.h"

namespace ko::test {

// Registers six object properties, each reached through its getter, so the stream writer and
// reader find the value objects by name, as in "Margins.Rect".
const TkoClassInfo TTestValueHost::ClassInfo =
    DefineClass<TTestValueHost, TkoObject>("TTestValueHost", {
                                                                 ObjectProp("Margins", &TTestValueHost::GetMargins),
                                                                 ObjectProp("Padding", &TTestValueHost::GetPadding),
                                                                 ObjectProp("Position", &TTestValueHost::GetPosition),
                                                                 ObjectProp("Fill", &TTestValueHost::GetFill),
                                                                 ObjectProp("Font", &TTestValueHost::GetFont),
                                                                 ObjectProp("Transform", &TTestValueHost::GetTransform),
                                                             });

TTestValueHost::TTestValueHost(TkoComponent* Owner)
    : TkoObject(Owner),
      Margins(new TkoBounds({0, 0, 0, 0})),
      Padding(new TkoBounds({4, 4, 4, 4})),
      Position(new TkoPosition({0, 0})),
      Fill(new TkoBrush(TkoBrushStyle::muBrushSolid, 0xFFE0E0E0u)),
      Font(new TkoFont),
      Transform(new TkoTransform) {
  // OnChange is hooked up only after the members are built, so their starting values are not
  // counted and each counter starts at 0.
  Margins->OnChange = MarginsChanges.Handler();
  Padding->OnChange = PaddingChanges.Handler();
  Position->OnChange = PositionChanges.Handler();
  Fill->OnChange = FillChanges.Handler();
  Font->OnChange = FontChanges.Handler();
  Transform->OnChange = TransformChanges.Handler();
}

const TkoClassInfo TTestBrushObject::ClassInfo =
    DefineClass<TTestBrushObject, TkoObject>("TTestBrushObject", {ObjectProp("Brush", &TTestBrushObject::GetBrush)});

TTestBrushObject::TTestBrushObject(TkoComponent* Owner, const std::string& Name, TkoColor Color)
    : TkoObject(Owner), Brush(new TkoBrush(TkoBrushStyle::muBrushSolid, Color)) {
  SetResourceName(Name);
}

// Returns what WriteObjectProperties appends to a fresh vector.
std::vector<TkoStreamProperty> WrittenProperties(TkoPersistent& Object) {
  std::vector<TkoStreamProperty> Out;
  WriteObjectProperties(Object, Out);
  return Out;
}

// Wraps the properties in a record of class TObject so the text writer produces a whole component,
// then cuts away its header and footer lines.
std::string WrittenText(TkoPersistent& Object) {
  TkoStreamComponent Record;
  Record.ClassName = "TObject";
  Record.Properties = WrittenProperties(Object);
  // Keep the lines between "object TObject" and the last "end", unindented.
  std::istringstream Text(WriteTextComponentStream(Record));
  std::vector<std::string> Lines;
  for (std::string Line; std::getline(Text, Line);) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    // For an empty or all-space line find_first_not_of gives npos; taking the min with the size
    // makes substr return an empty string instead of throwing.
    Lines.push_back(Line.substr(std::min(Line.find_first_not_of(' '), Line.size())));
  }
  while (!Lines.empty() && Lines.back().empty()) Lines.pop_back();
  std::string Out;
  // Skips the first and last lines: "object TObject", "  Margins.Rect = '(8,0,0,0)'", "end" yields
  // "Margins.Rect = '(8,0,0,0)'\n". With fewer than three lines the result is empty.
  for (size_t I = 1; I + 1 < Lines.size(); ++I) Out += Lines[I] + "\n";
  return Out;
}

void ReadProperties(TkoComponent& Root, const std::vector<TkoStreamProperty>& Properties) {
  TkoStreamComponent Record;
  // The record takes Root's own class name, so it describes Root itself.
  Record.ClassName = std::string(Root.ClassName());
  Record.Properties = Properties;
  TkoObjectReader({}).ReadRoot(Root, Record);
}

void ReadText(TkoComponent& Root, const std::string& Lines) {
  // "end" is appended straight after Lines, so each property line in Lines must end with its own
  // newline.
  TkoObjectReader({}).ReadRoot(
      Root, ReadTextComponentStream("object " + std::string(Root.ClassName()) + "\n" + Lines + "end\n"));
}

}  // namespace ko::test
