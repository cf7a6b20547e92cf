// SPDX-License-Identifier: MIT
// The registry of the design-time layer: which classes a palette offers on which page,
// which are made only by streams, and which property editor serves which property. It is
// filled once by RegisterDesignTime and read by whatever edits a form's objects (the
// object inspector, tests). Nothing in the running program depends on it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "design/property_editors.h"
#include "vector/core/objects/class_info.h"

namespace ko::design {

// The type of property an editor serves: texts (8- or 16-bit), 32-bit integers, or
// objects of a class and its descendants.
struct TkoPropertyType {
  enum class TKind : uint8_t { Text, Int32, Object } Kind = TKind::Text;
  const TkoClassInfo* Class = nullptr;  // Object only

  static TkoPropertyType Text() { return {TKind::Text, nullptr}; }
  static TkoPropertyType Int32() { return {TKind::Int32, nullptr}; }
  static TkoPropertyType Of(const TkoClassInfo& Class) { return {TKind::Object, &Class}; }
  bool Matches(const TkoPropInfo& Property) const;
};

using TkoPropertyEditorFactory = std::function<std::unique_ptr<TkoPropertyEditor>(ImuPropertyEditorHost&)>;

struct TkoPropertyEditorEntry {
  TkoPropertyType Type;
  const TkoClassInfo* Class = nullptr;  // nullptr: objects of any class
  std::string PropertyName;             // empty: a property of any name
  std::string EditorName;
  TkoPropertyEditorFactory Create;
};

struct TkoPaletteEntry {
  std::string Page;  // empty: made by streams only, no palette icon
  std::string ClassName;
  const TkoClassInfo* Class = nullptr;  // nullptr when no such class is registered
};

class TkoDesignRegistry {
 public:
  // Classes named are looked up among the registered classes when they are added.
  void RegisterComponents(const std::string& Page, std::initializer_list<std::string_view> ClassNames);
  void RegisterNoIcon(std::initializer_list<std::string_view> ClassNames);
  void RegisterPropertyEditor(TkoPropertyType Type, const TkoClassInfo* Class, const std::string& PropertyName,
                              std::string EditorName, TkoPropertyEditorFactory Create);

  const std::vector<TkoPaletteEntry>& GetClasses() const { return Classes_; }
  const std::vector<TkoPropertyEditorEntry>& GetPropertyEditors() const { return Editors_; }

  // The editor for Property of an object of class Owner: among the matching entries, one
  // naming the property wins over one for any name, then one naming a nearer class, then
  // the one registered last. nullptr when none matches.
  const TkoPropertyEditorEntry* FindPropertyEditor(const TkoClassInfo& Owner, const TkoPropInfo& Property) const;

 private:
  std::vector<TkoPaletteEntry> Classes_;
  std::vector<TkoPropertyEditorEntry> Editors_;
};

TkoDesignRegistry& DesignRegistry();

// Fills the registry (once; later calls do nothing): the palette page "Quenzel", the
// classes made by streams only, then the 3D and the 2D property editors.
void RegisterDesignTime();

}  // namespace ko::design
