// SPDX-License-Identifier: MIT
// The property editors of both libraries' value types: each shows a short text for its
// property and, asked for its dialog, opens one of the designers. An editor host (the
// object inspector, or a test) gives an editor the property it edits; the registry
// (design/registration.h) says which editor serves which property.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vector/core/base/flag_set.h"

namespace ko {
class TkoComponent;
class TkoPersistent;
}  // namespace ko

namespace ko::design {

enum class TkoPropertyAttribute : uint8_t {
  paValueList,      // a drop-down of values
  paSubProperties,  // expandable
  paDialog,         // a "..." button
  paMultiSelect,    // edits several objects at once
  paReadOnly,       // the text is not typed
  paRevertable,
};
using TkoPropertyAttributes = TkoSet<TkoPropertyAttribute>;

// What an editor host gives the editor of one property.
class ImuPropertyEditorHost {
 public:
  virtual ~ImuPropertyEditorHost() = default;
  // The value of an object-valued property.
  virtual TkoPersistent* GetObjectValue() const = 0;
  // The edited object (the first of the selection) and, when it is one, as a component.
  virtual TkoPersistent* GetInstance() const = 0;
  TkoComponent* GetComponent() const;
  // The property's value as text, and setting it.
  virtual std::string GetStrValue() const = 0;
  virtual void SetStrValue(const std::string& Value) = 0;
  // The edited objects changed.
  virtual void Modified() = 0;
};

class TkoPropertyEditor {
 public:
  explicit TkoPropertyEditor(ImuPropertyEditorHost& Host) : Host_(Host) {}
  virtual ~TkoPropertyEditor() = default;
  TkoPropertyEditor(const TkoPropertyEditor&) = delete;
  TkoPropertyEditor& operator=(const TkoPropertyEditor&) = delete;

  virtual TkoPropertyAttributes GetAttributes() const = 0;
  // The text shown for the property.
  virtual std::string GetValue() const = 0;
  virtual void SetValue(const std::string&) {}
  // The values offered by a value list, in order.
  virtual std::vector<std::string> GetValues() const { return {}; }
  // The dialog ("..."): opens the property's designer.
  virtual void Edit() {}

 protected:
  ImuPropertyEditorHost& Host_;
};

// Object-valued properties: sub-properties, multi-select, read-only unless told otherwise.
class TClassPropertyEditor : public TkoPropertyEditor {
 public:
  using TkoPropertyEditor::TkoPropertyEditor;
  TkoPropertyAttributes GetAttributes() const override;
};

// Text properties: the text itself, typed; multi-select and revertable. Reading the
// values, reading the text and setting it show what fails in a message box and go on;
// a text set is reported as a change.
class TStringPropertyEditor : public TkoPropertyEditor {
 public:
  using TkoPropertyEditor::TkoPropertyEditor;
  TkoPropertyAttributes GetAttributes() const override;
  std::string GetValue() const final;
  void SetValue(const std::string& Value) final;
  std::vector<std::string> GetValues() const final;

 protected:
  virtual std::string ReadValue() const;
  virtual void WriteValue(const std::string& Value);
  virtual std::vector<std::string> ReadValues() const { return {}; }
};

// --- the editors ---

class TkoBrushProperty : public TClassPropertyEditor {
 public:
  using TClassPropertyEditor::TClassPropertyEditor;
  TkoPropertyAttributes GetAttributes() const override;
  std::string GetValue() const override { return "(Brush)"; }
  void Edit() override;
};

class TkoBitmapProperty : public TClassPropertyEditor {
 public:
  using TClassPropertyEditor::TClassPropertyEditor;
  TkoPropertyAttributes GetAttributes() const override;
  std::string GetValue() const override { return "(Bitmap)"; }
  void Edit() override;
};

class TkoPathDataProperty : public TClassPropertyEditor {
 public:
  using TClassPropertyEditor::TClassPropertyEditor;
  TkoPropertyAttributes GetAttributes() const override;
  std::string GetValue() const override { return "(PathData)"; }
  void Edit() override;
};

// A style book edited in the style designer.
class TkoResourceProperty : public TClassPropertyEditor {
 public:
  using TClassPropertyEditor::TClassPropertyEditor;
  TkoPropertyAttributes GetAttributes() const override;
  std::string GetValue() const override { return "(Resource)"; }
  void Edit() override;
};

// A list of texts edited one item per line in the path designer's memo.
class TkoWideStringsProperty : public TClassPropertyEditor {
 public:
  using TClassPropertyEditor::TClassPropertyEditor;
  TkoPropertyAttributes GetAttributes() const override;
  std::string GetValue() const override { return "(WideStrings)"; }
  void Edit() override;
};

class TkoFontProperty : public TClassPropertyEditor {
 public:
  using TClassPropertyEditor::TClassPropertyEditor;
  TkoPropertyAttributes GetAttributes() const override;
  std::string GetValue() const override { return "(Font)"; }
  void Edit() override;
};

class TqeFontProperty : public TkoFontProperty {
 public:
  using TkoFontProperty::TkoFontProperty;
  void Edit() override;
};

class TkoTriggerProperty : public TStringPropertyEditor {
 public:
  using TStringPropertyEditor::TStringPropertyEditor;
  TkoPropertyAttributes GetAttributes() const override;

 protected:
  std::vector<std::string> ReadValues() const override;
};

// A translation table's language, chosen in the language designer.
class TkoLangProperty : public TStringPropertyEditor {
 public:
  using TStringPropertyEditor::TStringPropertyEditor;
  TkoPropertyAttributes GetAttributes() const override;
  void Edit() override;
};

class TqeMeshProperty : public TClassPropertyEditor {
 public:
  using TClassPropertyEditor::TClassPropertyEditor;
  TkoPropertyAttributes GetAttributes() const override;
  std::string GetValue() const override { return "(Mesh)"; }
  // Reads the value and does nothing else.
  void Edit() override;
};

// A material edited in the shared non-modal material designer.
class TqeMaterialProperty : public TClassPropertyEditor {
 public:
  using TClassPropertyEditor::TClassPropertyEditor;
  TkoPropertyAttributes GetAttributes() const override;
  std::string GetValue() const override { return "(Material)"; }
  void Edit() override;
};

// A particle emitter edited as a whole in the particle dialog.
class TqeParticleProperty : public TClassPropertyEditor {
 public:
  using TClassPropertyEditor::TClassPropertyEditor;
  TkoPropertyAttributes GetAttributes() const override;
  std::string GetValue() const override { return "(Particle Designer)"; }
  void Edit() override;
};

class TqeBitmapProperty : public TClassPropertyEditor {
 public:
  using TClassPropertyEditor::TClassPropertyEditor;
  TkoPropertyAttributes GetAttributes() const override;
  std::string GetValue() const override { return "(Bitmap)"; }
  void Edit() override;
};

// The names of all named 3D bitmaps.
class TqeBitmapNameProperty : public TStringPropertyEditor {
 public:
  using TStringPropertyEditor::TStringPropertyEditor;
  TkoPropertyAttributes GetAttributes() const override;

 protected:
  std::vector<std::string> ReadValues() const override;
};

// A colour text edited in the brush dialog's solid tab.
class TqeColorProperty : public TStringPropertyEditor {
 public:
  using TStringPropertyEditor::TStringPropertyEditor;
  TkoPropertyAttributes GetAttributes() const override;
  void Edit() override;
};

// A gradient edited in the brush dialog's gradient tab.
class TkoGradientProperty : public TStringPropertyEditor {
 public:
  using TStringPropertyEditor::TStringPropertyEditor;
  TkoPropertyAttributes GetAttributes() const override;
  void Edit() override;

 protected:
  std::string ReadValue() const override { return "(Gradient)"; }
};

// The material designer the material editor shares, made on its first use; nullptr
// before. FreeSharedMaterialDesigner frees it (at shutdown).
TkoComponent* SharedMaterialDesigner();
void FreeSharedMaterialDesigner();

}  // namespace ko::design
