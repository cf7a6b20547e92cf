// SPDX-License-Identifier: MIT
// The published-property metadata of the libraries: each class states, in a static
// TkoClassInfo, its name, its parent class, how to create it, and its own published
// properties in declaration order with their kind, enumeration names, declared default,
// stored rule and typed accessors. Streaming, dotted property paths, triggers,
// animations and the inspector all go through this one layer.
#pragma once

#include <any>
#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "vector/core/base/flag_set.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/events.h"
#include "vector/core/objects/persistent.h"

namespace ko {

class TkoComponent;
class TkoCollection;

enum class TkoPropKind : uint8_t {
  Boolean,
  Integer,
  Enumeration,
  Set,
  Float,
  String,      // 8-bit text, UTF-8
  WideString,  // UTF-16 text
  Object,      // an owned sub-object (brush, font, bounds…): streamed by its own properties
  Collection,  // an owned collection: streamed as one collection value
  Component,   // a reference to another component: streamed by its name
  Event,       // a handler: streamed by its name
};

// A property value as the metadata layer moves it: ordinal kinds (boolean, integer,
// enumeration index, set bits) as int64_t, floats as double, texts, and objects.
using TkoPropValue = std::variant<std::monostate, int64_t, double, std::string, std::u16string, TkoPersistent*>;

struct TkoPropInfo {
  std::string Name;
  TkoPropKind Kind = TkoPropKind::Integer;
  std::span<const std::string_view> EnumNames;       // enumeration values, or set members
  const TkoClassInfo* RefClass = nullptr;            // Object, Collection and Component kinds
  bool IsSingle = false;                             // a 32-bit float
  int64_t Min = INT64_MIN, Max = INT64_MAX;          // Integer kind: the range its type holds
  std::optional<TkoPropValue> Default;               // none: always written
  std::function<bool(const TkoPersistent&)> Stored;  // empty: stored
  bool Redeclared = false;                           // replaces the base class's property of that name
  bool SubComponent = false;                         // Object kind: a part the owner makes (SubComponentProp)

  std::function<TkoPropValue(const TkoPersistent&)> Get;
  std::function<void(TkoPersistent&, const TkoPropValue&)> Set;  // empty: read-only
  // Object kind, for a part its owner makes on first use: the part as streams write it,
  // without making it (a stand-in with the part's defaults until then). Empty: Get.
  std::function<TkoPersistent*(const TkoPersistent&)> GetWritten;

  // Events only: the handler's name, and setting a handler (false when its type differs).
  std::function<std::string(const TkoPersistent&)> GetEventName;
  std::function<bool(TkoPersistent&, const std::any&)> SetEvent;

  bool IsStored(const TkoPersistent& Object) const { return !Stored || Stored(Object); }
  int64_t GetOrdinal(const TkoPersistent& O) const { return std::get<int64_t>(Get(O)); }
  double GetFloat(const TkoPersistent& O) const { return std::get<double>(Get(O)); }
  TkoPersistent* GetObject(const TkoPersistent& O) const { return std::get<TkoPersistent*>(Get(O)); }
};

struct TkoClassInfo {
  std::string_view Name;
  const TkoClassInfo* Parent = nullptr;
  // Creates an instance with its owner; empty for abstract classes and for classes
  // that only their owners create (sub-objects, collection items).
  std::function<TkoComponent*(TkoComponent* Owner)> Create;
  std::vector<TkoPropInfo> Properties;  // this class's own, in declaration order
  bool RedeclaresProperties = false;    // one of Properties is Redeclared

  bool InheritsFrom(const TkoClassInfo& Other) const;
  // Case-insensitive, this class first, then its ancestors.
  const TkoPropInfo* FindProperty(std::string_view PropName) const;
  // Every published property, base classes first, in declaration order; a property that
  // a class redeclares is visited once, as that class declares it.
  template <class F>
  void ForEachProperty(F&& Visit) const {
    bool AnyRedeclared = false;
    for (const TkoClassInfo* C = this; C && !AnyRedeclared; C = C->Parent) AnyRedeclared = C->RedeclaresProperties;
    VisitProperties(Visit, AnyRedeclared ? this : nullptr);
  }

 private:
  template <class F>
  void VisitProperties(F& Visit, const TkoClassInfo* Leaf) const {
    if (Parent) Parent->VisitProperties(Visit, Leaf);
    for (const TkoPropInfo& P : Properties)
      if (!Leaf || Leaf->FindProperty(P.Name) == &P) Visit(P);
  }
};

// --- enumeration names ---
// An enumeration takes part in published properties by declaring, next to itself,
//   constexpr std::span<const std::string_view> EnumNames(TheEnum) { return TheEnumNames; }
// found by argument-dependent lookup; the names are in value order starting at 0.
template <class E>
concept TkoNamedEnum = std::is_enum_v<E> && requires(E V) {
  { EnumNames(V) } -> std::convertible_to<std::span<const std::string_view>>;
};

// --- building a class's table ---

template <class T, class Base>
TkoClassInfo DefineClass(std::string_view Name, std::vector<TkoPropInfo> Properties) {
  static_assert(std::is_base_of_v<Base, T>);
  TkoClassInfo Info;
  Info.Name = Name;
  Info.Parent = &Base::ClassInfo;
  Info.Properties = std::move(Properties);
  for (const TkoPropInfo& P : Info.Properties) Info.RedeclaresProperties |= P.Redeclared;
  if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, TkoComponent*>)
    Info.Create = [](TkoComponent* Owner) -> TkoComponent* { return new T(Owner); };
  return Info;
}

namespace detail {
template <class T>
const T& As(const TkoPersistent& O) {
  return static_cast<const T&>(O);
}
template <class T>
T& As(TkoPersistent& O) {
  return static_cast<T&>(O);
}
}  // namespace detail

// Properties whose getters return by value or by const reference; setters take the value.
template <class T, class G, class S>
TkoPropInfo BoolProp(std::string Name, G (T::*Get)() const, void (T::*Set)(S), std::optional<bool> Default) {
  TkoPropInfo P;
  P.Name = std::move(Name);
  P.Kind = TkoPropKind::Boolean;
  if (Default) P.Default.emplace(int64_t{*Default});
  P.Get = [Get](const TkoPersistent& O) { return TkoPropValue(int64_t{(detail::As<T>(O).*Get)() ? 1 : 0}); };
  P.Set = [Set](TkoPersistent& O, const TkoPropValue& V) { (detail::As<T>(O).*Set)(std::get<int64_t>(V) != 0); };
  return P;
}

template <class T, class I>
TkoPropInfo IntProp(std::string Name, I (T::*Get)() const, void (T::*Set)(I), std::optional<I> Default) {
  static_assert(std::is_integral_v<I>);
  TkoPropInfo P;
  P.Name = std::move(Name);
  P.Kind = TkoPropKind::Integer;
  P.Min = static_cast<int64_t>(std::numeric_limits<I>::min());
  P.Max = std::numeric_limits<I>::max() > INT64_MAX ? INT64_MAX : static_cast<int64_t>(std::numeric_limits<I>::max());
  if (Default) P.Default.emplace(static_cast<int64_t>(*Default));
  P.Get = [Get](const TkoPersistent& O) { return TkoPropValue(static_cast<int64_t>((detail::As<T>(O).*Get)())); };
  P.Set = [Set](TkoPersistent& O, const TkoPropValue& V) {
    (detail::As<T>(O).*Set)(static_cast<I>(std::get<int64_t>(V)));
  };
  return P;
}

template <class T, TkoNamedEnum E>
TkoPropInfo EnumProp(std::string Name, E (T::*Get)() const, void (T::*Set)(E), std::optional<E> Default) {
  TkoPropInfo P;
  P.Name = std::move(Name);
  P.Kind = TkoPropKind::Enumeration;
  P.EnumNames = EnumNames(E{});
  if (Default) P.Default.emplace(static_cast<int64_t>(*Default));
  P.Get = [Get](const TkoPersistent& O) { return TkoPropValue(static_cast<int64_t>((detail::As<T>(O).*Get)())); };
  P.Set = [Set](TkoPersistent& O, const TkoPropValue& V) {
    (detail::As<T>(O).*Set)(static_cast<E>(std::get<int64_t>(V)));
  };
  return P;
}

template <class T, TkoNamedEnum E>
TkoPropInfo SetProp(std::string Name, TkoSet<E> (T::*Get)() const, void (T::*Set)(TkoSet<E>),
                    std::optional<TkoSet<E>> Default) {
  TkoPropInfo P;
  P.Name = std::move(Name);
  P.Kind = TkoPropKind::Set;
  P.EnumNames = EnumNames(E{});
  if (Default) P.Default.emplace(static_cast<int64_t>(Default->Bits()));
  P.Get = [Get](const TkoPersistent& O) {
    return TkoPropValue(static_cast<int64_t>((detail::As<T>(O).*Get)().Bits()));
  };
  P.Set = [Set](TkoPersistent& O, const TkoPropValue& V) {
    (detail::As<T>(O).*Set)(TkoSet<E>::FromBits(static_cast<uint64_t>(std::get<int64_t>(V))));
  };
  return P;
}

// F is float (a Single: written as the extended nearest the float) or double.
template <class T, class F>
TkoPropInfo FloatProp(std::string Name, F (T::*Get)() const, void (T::*Set)(F), std::optional<F> Default) {
  static_assert(std::is_floating_point_v<F>);
  TkoPropInfo P;
  P.Name = std::move(Name);
  P.Kind = TkoPropKind::Float;
  P.IsSingle = std::is_same_v<F, float>;
  if (Default) P.Default.emplace(static_cast<double>(*Default));
  P.Get = [Get](const TkoPersistent& O) { return TkoPropValue(static_cast<double>((detail::As<T>(O).*Get)())); };
  P.Set = [Set](TkoPersistent& O, const TkoPropValue& V) {
    (detail::As<T>(O).*Set)(static_cast<F>(std::get<double>(V)));
  };
  return P;
}

// Texts are written when they differ from their default (the empty text unless given),
// so an emptied text whose default is not empty survives a round trip.
template <class T, class G, class S>
TkoPropInfo StringProp(std::string Name, G (T::*Get)() const, void (T::*Set)(S), std::string Default = {}) {
  TkoPropInfo P;
  P.Name = std::move(Name);
  P.Kind = TkoPropKind::String;
  P.Default.emplace(std::move(Default));
  P.Get = [Get](const TkoPersistent& O) { return TkoPropValue(std::string((detail::As<T>(O).*Get)())); };
  P.Set = [Set](TkoPersistent& O, const TkoPropValue& V) { (detail::As<T>(O).*Set)(std::get<std::string>(V)); };
  return P;
}

template <class T, class G, class S>
TkoPropInfo WideStringProp(std::string Name, G (T::*Get)() const, void (T::*Set)(S), std::u16string Default = {}) {
  TkoPropInfo P;
  P.Name = std::move(Name);
  P.Kind = TkoPropKind::WideString;
  P.Default.emplace(std::move(Default));
  P.Get = [Get](const TkoPersistent& O) { return TkoPropValue(std::u16string((detail::As<T>(O).*Get)())); };
  P.Set = [Set](TkoPersistent& O, const TkoPropValue& V) { (detail::As<T>(O).*Set)(std::get<std::u16string>(V)); };
  return P;
}

// An owned sub-object, never null while its owner lives; streamed as "Name.Property".
template <class T, class U>
TkoPropInfo ObjectProp(std::string Name, U* (T::*Get)() const) {
  TkoPropInfo P;
  P.Name = std::move(Name);
  P.Kind = std::is_base_of_v<TkoCollection, U> ? TkoPropKind::Collection : TkoPropKind::Object;
  P.RefClass = &U::ClassInfo;
  P.Get = [Get](const TkoPersistent& O) {
    return TkoPropValue(static_cast<TkoPersistent*>((detail::As<T>(O).*Get)()));
  };
  return P;
}

// An owned sub-object that its owner makes on first use (Get makes it); Written gives it
// to streams without making it.
template <class T, class U>
TkoPropInfo ObjectProp(std::string Name, U* (T::*Get)() const, const U& (T::*Written)() const) {
  TkoPropInfo P = ObjectProp(std::move(Name), Get);
  P.GetWritten = [Written](const TkoPersistent& O) {
    return static_cast<TkoPersistent*>(const_cast<U*>(&(detail::As<T>(O).*Written)()));
  };
  return P;
}

// A component that its owner makes and keeps as a published part (a compound control's
// caption and editor), streamed as "Name.Property" like an owned sub-object. Its
// properties are written where they differ from the same part of a freshly made owner,
// and it is loading while a stream sets them, as the components a stream creates are.
template <class T, class U>
TkoPropInfo SubComponentProp(std::string Name, U* (T::*Get)() const) {
  static_assert(std::is_base_of_v<TkoComponent, U>);
  TkoPropInfo P = ObjectProp(std::move(Name), Get);
  P.SubComponent = true;
  return P;
}

// A reference to another component; the setter receives only instances of U (or null).
template <class T, class U>
TkoPropInfo ComponentProp(std::string Name, U* (T::*Get)() const, void (T::*Set)(U*)) {
  TkoPropInfo P;
  P.Name = std::move(Name);
  P.Kind = TkoPropKind::Component;
  P.RefClass = &U::ClassInfo;
  P.Default.emplace(std::in_place_type<TkoPersistent*>, nullptr);
  P.Get = [Get](const TkoPersistent& O) {
    return TkoPropValue(static_cast<TkoPersistent*>(const_cast<std::remove_const_t<U>*>((detail::As<T>(O).*Get)())));
  };
  if (Set)
    P.Set = [Set](TkoPersistent& O, const TkoPropValue& V) {
      (detail::As<T>(O).*Set)(dynamic_cast<U*>(std::get<TkoPersistent*>(V)));
    };
  return P;
}

// An event; the handler table of the form supplies handlers of the same TkoEvent type.
template <class T, class E>
TkoPropInfo EventProp(std::string Name, const E& (T::*Get)() const, void (T::*Set)(E)) {
  TkoPropInfo P;
  P.Name = std::move(Name);
  P.Kind = TkoPropKind::Event;
  P.GetEventName = [Get](const TkoPersistent& O) { return (detail::As<T>(O).*Get)().Name(); };
  P.SetEvent = [Set](TkoPersistent& O, const std::any& Handler) {
    const E* Typed = std::any_cast<E>(&Handler);
    if (!Typed) return false;
    (detail::As<T>(O).*Set)(*Typed);
    return true;
  };
  return P;
}

// Marks a property as never written to streams (such as Parent).
inline TkoPropInfo NotStored(TkoPropInfo P) {
  P.Stored = [](const TkoPersistent&) { return false; };
  return P;
}

// A published boolean that only the object itself changes: state that triggers read
// ("IsMouseOver", "IsFocused"), never stored, never set from outside.
template <class T>
TkoPropInfo StateProp(std::string Name, bool (T::*Get)() const) {
  TkoPropInfo P;
  P.Name = std::move(Name);
  P.Kind = TkoPropKind::Boolean;
  P.Default.emplace(int64_t{0});
  P.Get = [Get](const TkoPersistent& O) { return TkoPropValue(int64_t{(detail::As<T>(O).*Get)() ? 1 : 0}); };
  return NotStored(std::move(P));
}

// Gives a published property of a base class another default (or other accessors) in
// this class: streams and ForEachProperty see only the redeclared one.
inline TkoPropInfo Redeclared(TkoPropInfo P) {
  P.Redeclared = true;
  return P;
}

// --- property paths ---

// The object and property that a dotted path ("Position.Y", "Fill.Gradient.Points")
// names, starting at Root; Target is null when the path does not resolve.
struct TkoPropertyPath {
  TkoPersistent* Target = nullptr;
  const TkoPropInfo* Prop = nullptr;
};
TkoPropertyPath ResolvePropertyPath(TkoPersistent& Root, std::string_view Path);

}  // namespace ko
