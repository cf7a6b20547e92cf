// SPDX-License-Identifier: MIT
#include <cassert>
#include <unordered_map>

#include "vector/core/objects/collection.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/streams/filer.h"

namespace ko {
namespace {

// Collects the data properties that have something to write. Given the data of an
// ancestor (the same part of a freshly made owner), it collects those that differ from it.
class WritingFiler : public TkoFiler {
 public:
  // Prefix is held by reference, so the string passed in must outlive the filer; WriteProperties
  // keeps its empty NoPrefix alive for the whole collection from the ancestor.
  WritingFiler(std::vector<TkoStreamProperty>& Out, const std::string& Prefix,
               const std::vector<TkoStreamProperty>* AncestorData = nullptr)
      : Out_(Out), Prefix_(Prefix), AncestorData_(AncestorData) {}
  // The read callback is not used when writing. Without an ancestor, only declarations with
  // HasData set are written. When the ancestor holds the same name, the value is fetched and
  // compared even if HasData is false, so data that differs from the fresh part is still written.
  void DefineProperty(std::string_view Name, ReadFn, WriteFn WriteData, bool HasData) override {
    const TkoStreamValue* Before = nullptr;
    // Linear search that does not stop at a match, so the last ancestor entry with the name is the
    // one compared.
    if (AncestorData_)
      for (const TkoStreamProperty& P : *AncestorData_)
        if (P.Name == Name) Before = &P.Value;
    if (!HasData && !Before) return;
    TkoStreamValue Value = WriteData();
    // A value equal to the ancestor's is left out; any other goes to Out under Prefix + Name.
    if (!Before || !(*Before == Value)) Out_.push_back({Prefix_ + std::string(Name), std::move(Value)});
  }

 private:
  std::vector<TkoStreamProperty>& Out_;
  const std::string& Prefix_;
  const std::vector<TkoStreamProperty>* AncestorData_;
};

// For single-precision floats both sides are rounded to float first. For example, 0.1f widened to
// double and the default 0.1 differ as doubles but are equal as floats, so the value counts as
// unchanged. Other kinds use plain variant equality.
bool SameValue(const TkoPropInfo& P, const TkoPropValue& V, const TkoPropValue& Other) {
  if (P.Kind == TkoPropKind::Float) {
    const double A = std::get<double>(V), B = std::get<double>(Other);
    return P.IsSingle ? static_cast<float>(A) == static_cast<float>(B) : A == B;
  }
  return V == Other;
}

// Inside a part its owner makes, a value is left out when the part of a freshly made
// owner (the Ancestor) holds it too; elsewhere when it is the declared default.
bool Unchanged(const TkoPropInfo& P, const TkoPropValue& V, TkoPersistent* Ancestor) {
  // Component references are never compared with the ancestor; they fall back to the declared
  // default even inside a part.
  if (Ancestor && P.Kind != TkoPropKind::Component) return SameValue(P, V, P.Get(*Ancestor));
  // A property with no declared default never counts as unchanged, so it is always written.
  return P.Default && SameValue(P, V, *P.Default);
}

TkoStreamValue SetValue(const TkoPropInfo& P, uint64_t Bits) {
  std::vector<std::string> Members;
  for (size_t I = 0; I < P.EnumNames.size() && I < 64; ++I)
    if (Bits & (uint64_t{1} << I)) Members.emplace_back(P.EnumNames[I]);
  return TkoStreamValue::Set(std::move(Members));
}

// Owners as their constructors make them, one per class, kept for one write: the parts of
// every owner of a class are compared with the same fresh parts.
using TFreshOwners = std::unordered_map<const TkoClassInfo*, TkoOwned<TkoComponent>>;

// Declared ahead because WriteProperty and WriteProperties call each other for nested sub-objects.
void WriteProperties(TkoPersistent& Object, TkoPersistent* Ancestor, TFreshOwners& Fresh,
                     std::vector<TkoStreamProperty>& Out, const std::string& Prefix);

// SubAncestor gives the sub-object an Object property is compared with (or nullptr).
template <class F>
void WriteProperty(TkoPersistent& Object, const TkoPropInfo& P, TkoPersistent* Ancestor, F&& SubAncestor,
                   TFreshOwners& Fresh, std::vector<TkoStreamProperty>& Out, const std::string& Prefix) {
  // A property that is not stored writes nothing, events included.
  if (!P.IsStored(Object)) return;
  const std::string Path = Prefix + P.Name;
  if (P.Kind == TkoPropKind::Event) {
    // An event is written as its handler's name, and only when it has one; no default comparison
    // applies.
    const std::string Handler = P.GetEventName(Object);
    if (!Handler.empty()) Out.push_back({Path, TkoStreamValue::Ident(Handler)});
    return;
  }
  // A written sub-object is always walked, with its properties under "Path.", and is never checked
  // against a default as a whole.
  if (P.GetWritten) {
    WriteProperties(*P.GetWritten(Object), SubAncestor(P), Fresh, Out, Path + ".");
    return;
  }
  const TkoPropValue V = P.Get(Object);
  // Object and Collection values are written by their contents, so only the other kinds are
  // dropped when unchanged.
  if (P.Kind != TkoPropKind::Object && P.Kind != TkoPropKind::Collection && Unchanged(P, V, Ancestor)) return;
  switch (P.Kind) {
    case TkoPropKind::Boolean:
      Out.push_back({Path, TkoStreamValue::Boolean(std::get<int64_t>(V) != 0)});
      break;
    case TkoPropKind::Integer:
      Out.push_back({Path, TkoStreamValue::Int(std::get<int64_t>(V))});
      break;
    case TkoPropKind::Enumeration: {
      const int64_t Index = std::get<int64_t>(V);
      assert(Index >= 0 && static_cast<size_t>(Index) < P.EnumNames.size() && "enumeration value without a name");
      // In builds without asserts, an index with no name writes nothing for the property.
      if (Index >= 0 && static_cast<size_t>(Index) < P.EnumNames.size())
        Out.push_back({Path, TkoStreamValue::Ident(std::string(P.EnumNames[static_cast<size_t>(Index)]))});
      break;
    }
    case TkoPropKind::Set:
      // The stored int64 is reinterpreted as bits, so the sign bit maps to member 63.
      Out.push_back({Path, SetValue(P, static_cast<uint64_t>(std::get<int64_t>(V)))});
      break;
    case TkoPropKind::Float:
      Out.push_back({Path, TkoStreamValue::Float(TkoExtended::FromDouble(std::get<double>(V)))});
      break;
    case TkoPropKind::String:
      Out.push_back({Path, TkoStreamValue::String(std::get<std::string>(V))});
      break;
    case TkoPropKind::WideString:
      Out.push_back({Path, TkoStreamValue::WideString(std::get<std::u16string>(V))});
      break;
    case TkoPropKind::Object:
      // A null sub-object writes nothing. Its properties appear as dotted paths, such as
      // "Font.Size".
      if (TkoPersistent* Sub = std::get<TkoPersistent*>(V))
        WriteProperties(*Sub, SubAncestor(P), Fresh, Out, Path + ".");
      break;
    case TkoPropKind::Collection:
      // Nothing is written for a value that is not a TkoCollection, or for an empty one. Each item
      // is written through WriteObjectProperties with no prefix and no ancestor.
      if (auto* Collection = dynamic_cast<TkoCollection*>(std::get<TkoPersistent*>(V));
          Collection && Collection->Count()) {
        TkoStreamValue Value;
        Value.Kind = TkoValueKind::muValueCollection;
        for (int I = 0; I < Collection->Count(); ++I) {
          Value.Collection.push_back({});
          WriteObjectProperties(*Collection->GetItem(I), Value.Collection.back().Properties);
        }
        Out.push_back({Path, std::move(Value)});
      }
      break;
    case TkoPropKind::Component:
      // A reference is written as the component's name; an unnamed component cannot be found again
      // and is left out.
      if (auto* Ref = dynamic_cast<TkoComponent*>(std::get<TkoPersistent*>(V)); Ref && !Ref->GetName().empty())
        Out.push_back({Path, TkoStreamValue::Ident(Ref->GetName())});
      break;
    // Never reached: events return earlier.
    case TkoPropKind::Event:
      break;
  }
}

void WriteProperties(TkoPersistent& Object, TkoPersistent* Ancestor, TFreshOwners& Fresh,
                     std::vector<TkoStreamProperty>& Out, const std::string& Prefix) {
  const TkoClassInfo& Class = Object.GetClassInfo();
  // Inside a part, the ancestor's matching sub-object is used. At the top level, only SubComponent
  // properties of a class with a Create get one, taken from a fresh owner of Object's class.
  const auto SubAncestor = [&](const TkoPropInfo& P) -> TkoPersistent* {
    if (Ancestor) return P.GetWritten ? P.GetWritten(*Ancestor) : P.GetObject(*Ancestor);
    if (!P.SubComponent || !Class.Create) return nullptr;
    TkoOwned<TkoComponent>& Owner = Fresh[&Class];  // made on first need
    // The fresh owner is made without an owner, once per class per write. TkoOwned frees it
    // through Free when the map goes away.
    if (!Owner) Owner.reset(Class.Create(nullptr));
    return P.GetObject(*Owner);
  };
  // Published properties go to Out first, then the data properties, in the order DefineProperties
  // declares them.
  Class.ForEachProperty(
      [&](const TkoPropInfo& P) { WriteProperty(Object, P, Ancestor, SubAncestor, Fresh, Out, Prefix); });
  std::vector<TkoStreamProperty> AncestorData;
  // The ancestor's data is collected without a prefix, so it matches the bare names DefineProperty
  // receives.
  if (Ancestor) {
    const std::string NoPrefix;
    WritingFiler Collect(AncestorData, NoPrefix);
    Ancestor->DefineProperties(Collect);
  }
  WritingFiler Filer(Out, Prefix, Ancestor ? &AncestorData : nullptr);
  Object.DefineProperties(Filer);
}

}  // namespace

void WriteObjectProperties(TkoPersistent& Object, std::vector<TkoStreamProperty>& Out, const std::string& Prefix) {
  // Fresh owners live only for this call.
  TFreshOwners Fresh;
  WriteProperties(Object, nullptr, Fresh, Out, Prefix);
}

namespace {
// Each record holds its class, name and unprefixed properties, then its children in GetChildren
// order relative to Root. Fresh is shared across the whole tree.
TkoStreamComponent WriteRecord(TkoComponent& Component, TkoComponent& Root, TFreshOwners& Fresh) {
  TkoStreamComponent Record;
  Record.ClassName = std::string(Component.ClassName());
  Record.Name = Component.GetName();
  WriteProperties(Component, nullptr, Fresh, Record.Properties, {});
  Component.GetChildren([&](TkoComponent* Child) { Record.Children.push_back(WriteRecord(*Child, Root, Fresh)); },
                        &Root);
  return Record;
}
}  // namespace

TkoStreamComponent WriteComponentRecord(TkoComponent& Root) {
  TFreshOwners Fresh;
  return WriteRecord(Root, Root, Fresh);
}

}  // namespace ko
