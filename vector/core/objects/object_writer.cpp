// SPDX-License-Identifier: MIT
#include <cassert>

#include "vector/core/objects/collection.h"
#include "vector/core/streams/filer.h"
#include "vector/core/objects/object_stream.h"

namespace ko {
namespace {

// Collects the data properties that have something to write.
class WritingFiler : public TkoFiler {
 public:
  WritingFiler(std::vector<TkoStreamProperty>& Out, const std::string& Prefix) : Out_(Out), Prefix_(Prefix) {}
  void DefineProperty(std::string_view Name, ReadFn, WriteFn WriteData, bool HasData) override {
    if (HasData) Out_.push_back({Prefix_ + std::string(Name), WriteData()});
  }

 private:
  std::vector<TkoStreamProperty>& Out_;
  const std::string& Prefix_;
};

bool IsDefault(const TkoPropInfo& P, const TkoPropValue& V) {
  if (!P.Default) return false;
  if (P.Kind == TkoPropKind::Float) {
    const double A = std::get<double>(V), B = std::get<double>(*P.Default);
    return P.IsSingle ? static_cast<float>(A) == static_cast<float>(B) : A == B;
  }
  return V == *P.Default;
}

TkoStreamValue SetValue(const TkoPropInfo& P, uint64_t Bits) {
  std::vector<std::string> Members;
  for (size_t I = 0; I < P.EnumNames.size() && I < 64; ++I)
    if (Bits & (uint64_t{1} << I)) Members.emplace_back(P.EnumNames[I]);
  return TkoStreamValue::Set(std::move(Members));
}

void WriteProperty(TkoPersistent& Object, const TkoPropInfo& P, std::vector<TkoStreamProperty>& Out,
                   const std::string& Prefix) {
  if (!P.IsStored(Object)) return;
  const std::string Path = Prefix + P.Name;
  if (P.Kind == TkoPropKind::Event) {
    const std::string Handler = P.GetEventName(Object);
    if (!Handler.empty()) Out.push_back({Path, TkoStreamValue::Ident(Handler)});
    return;
  }
  const TkoPropValue V = P.Get(Object);
  if (P.Kind != TkoPropKind::Object && P.Kind != TkoPropKind::Collection && IsDefault(P, V)) return;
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
      if (Index >= 0 && static_cast<size_t>(Index) < P.EnumNames.size())
        Out.push_back({Path, TkoStreamValue::Ident(std::string(P.EnumNames[static_cast<size_t>(Index)]))});
      break;
    }
    case TkoPropKind::Set:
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
      if (TkoPersistent* Sub = std::get<TkoPersistent*>(V)) WriteObjectProperties(*Sub, Out, Path + ".");
      break;
    case TkoPropKind::Collection:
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
      if (auto* Ref = dynamic_cast<TkoComponent*>(std::get<TkoPersistent*>(V)); Ref && !Ref->GetName().empty())
        Out.push_back({Path, TkoStreamValue::Ident(Ref->GetName())});
      break;
    case TkoPropKind::Event:
      break;
  }
}

}  // namespace

void WriteObjectProperties(TkoPersistent& Object, std::vector<TkoStreamProperty>& Out, const std::string& Prefix) {
  Object.GetClassInfo().ForEachProperty([&](const TkoPropInfo& P) { WriteProperty(Object, P, Out, Prefix); });
  WritingFiler Filer(Out, Prefix);
  Object.DefineProperties(Filer);
}

namespace {
TkoStreamComponent WriteRecord(TkoComponent& Component, TkoComponent& Root) {
  TkoStreamComponent Record;
  Record.ClassName = std::string(Component.ClassName());
  Record.Name = Component.GetName();
  WriteObjectProperties(Component, Record.Properties);
  Component.GetChildren([&](TkoComponent* Child) { Record.Children.push_back(WriteRecord(*Child, Root)); }, &Root);
  return Record;
}
}  // namespace

TkoStreamComponent WriteComponentRecord(TkoComponent& Root) { return WriteRecord(Root, Root); }

}  // namespace ko
