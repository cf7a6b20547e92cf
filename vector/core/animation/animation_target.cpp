// SPDX-License-Identifier: MIT
#include "vector/core/animation/animation_target.h"

#include "vector/core/base/text_forms.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/class_info.h"

namespace ko {
namespace {

// The same three kinds count as holding an object both when walking a path and in ReadObject.
bool IsObjectKind(TkoPropKind Kind) {
  return Kind == TkoPropKind::Object || Kind == TkoPropKind::Collection || Kind == TkoPropKind::Component;
}

// Both widths count as text; ReadText and WriteText convert the wide kind to and from UTF-8.
bool IsTextKind(TkoPropKind Kind) { return Kind == TkoPropKind::String || Kind == TkoPropKind::WideString; }

}  // namespace

void TkoAnimationTarget::Resolve(TkoPersistent* Parent, const std::string& Path) {
  // A live target makes this a no-op, so the target stays fixed once found; after it is freed,
  // Object_ reads null and a new resolve may run.
  if (!Parent || Path.empty() || Object_) return;
  // Cleared first, so a walk that stops at an empty part leaves Lost() false rather than reporting
  // a lost target.
  Resolved_ = false;
  TkoPersistent* Current = Parent;
  std::string Rest = Path;
  // Each pass takes the part before the next dot: "Fill.Color" moves to the object Fill holds and
  // leaves "Color" as the property name.
  while (Rest.find('.') != std::string::npos) {
    const std::string Part = GetToken(Rest, ".");
    const TkoPropInfo* Prop = Current->GetClassInfo().FindProperty(Part);
    // An unknown or non-object part is skipped without moving, so "Bogus.Opacity" targets Opacity
    // on the parent itself.
    if (!Prop || !IsObjectKind(Prop->Kind)) continue;
    Current = Prop->GetObject(*Current);
    if (!Current) return;
  }
  Object_ = Current;
  PropertyName_ = Rest;
  Resolved_ = true;
}

template <class F>
const TkoPropInfo* TkoAnimationTarget::Find(F&& Accept) const {
  TkoPersistent* O = Object_.get();
  if (!O) return nullptr;
  const TkoPropInfo* Prop = O->GetClassInfo().FindProperty(PropertyName_);
  return Prop && Accept(Prop->Kind) ? Prop : nullptr;
}

std::optional<std::string> TkoAnimationTarget::ReadText() const {
  const TkoPropInfo* Prop = Find(IsTextKind);
  if (!Prop) return std::nullopt;
  const TkoPropValue V = Prop->Get(*Object_.get());
  // Callers always receive UTF-8, whatever width the property stores.
  if (const auto* Wide = std::get_if<std::u16string>(&V)) return WideToUtf8(*Wide);
  return std::get<std::string>(V);
}

bool TkoAnimationTarget::WriteText(const std::string& Value) const {
  const TkoPropInfo* Prop = Find(IsTextKind);
  if (!Prop || !Prop->Set) return false;
  if (Prop->Kind == TkoPropKind::WideString)
    Prop->Set(*Object_.get(), Utf8ToWide(Value));
  else
    Prop->Set(*Object_.get(), Value);
  return true;
}

std::optional<int64_t> TkoAnimationTarget::ReadInteger() const {
  const TkoPropInfo* Prop = Find([](TkoPropKind K) { return K == TkoPropKind::Integer; });
  if (!Prop) return std::nullopt;
  return Prop->GetOrdinal(*Object_.get());
}

bool TkoAnimationTarget::WriteInteger(int64_t Value) const {
  const TkoPropInfo* Prop = Find([](TkoPropKind K) { return K == TkoPropKind::Integer; });
  if (!Prop || !Prop->Set) return false;
  Prop->Set(*Object_.get(), Value);
  return true;
}

std::optional<float> TkoAnimationTarget::ReadFloat() const {
  const TkoPropInfo* Prop = Find([](TkoPropKind K) { return K == TkoPropKind::Float; });
  if (!Prop) return std::nullopt;
  // The property's double is narrowed to float here; WriteFloat widens it back.
  return static_cast<float>(Prop->GetFloat(*Object_.get()));
}

bool TkoAnimationTarget::WriteFloat(float Value) const {
  const TkoPropInfo* Prop = Find([](TkoPropKind K) { return K == TkoPropKind::Float; });
  if (!Prop || !Prop->Set) return false;
  Prop->Set(*Object_.get(), static_cast<double>(Value));
  return true;
}

std::optional<TkoColor> TkoAnimationTarget::ReadColor() const {
  // A text property is tried first and parsed as colour text; only a target with no text kind
  // falls back to the integer reading.
  if (const auto Text = ReadText()) return TextToColor(*Text);
  if (const auto Value = ReadInteger()) return static_cast<TkoColor>(*Value);
  return std::nullopt;
}

bool TkoAnimationTarget::WriteColor(TkoColor Value) const {
  // The integer write runs only when the text write fails, that is when the property is not text
  // or has no setter.
  return WriteText(ColorToText(Value)) || WriteInteger(Value);
}

TkoPersistent* TkoAnimationTarget::ReadObject() const {
  // Accepts object, collection and component properties alike.
  const TkoPropInfo* Prop = Find(IsObjectKind);
  return Prop ? Prop->GetObject(*Object_.get()) : nullptr;
}

}  // namespace ko
