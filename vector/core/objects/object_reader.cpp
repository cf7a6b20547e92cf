// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <istream>

#include "vector/core/base/atomic_file.h"
#include "vector/core/base/errors.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/collection.h"
#include "vector/core/objects/object.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/streams/filer.h"
#include "vector/core/streams/stream_binary.h"
#include "vector/core/streams/stream_text.h"

namespace ko {
namespace {

// Finds one data property by name and hands it the value.
class ReadingFiler : public TkoFiler {
 public:
  // Keeps references to the name and value rather than copies, so the filer may live no longer
  // than they do; ReadDataProperty builds it on its own stack for a single DefineProperties pass.
  ReadingFiler(const std::string& Name, const TkoStreamValue& Value) : Name_(Name), Value_(Value) {}
  // Only the first defined property that SameText matches with the wanted name receives the value;
  // later definitions with the same name, and the write function, are ignored.
  void DefineProperty(std::string_view Name, ReadFn ReadData, WriteFn, bool) override {
    if (!Found_ && SameText(Name, Name_)) {
      Found_ = true;
      ReadData(Value_);
    }
  }
  // Tells ReadDataProperty whether any definition matched, so that it can report a property that
  // does not exist.
  bool Found() const { return Found_; }

 private:
  const std::string& Name_;
  const TkoStreamValue& Value_;
  bool Found_ = false;
};

// Gives the "Class.Property" form used in error messages, e.g. an object of class TkoShape and the
// name Width give "TkoShape.Width".
std::string Describe(const TkoPersistent& Target, const std::string& Name) {
  return std::string(Target.ClassName()) + "." + Name;
}

// Takes records and keeps none: reading into it only checks a stream.
class CheckingSink : public TkoStreamSink {
 public:
  void BeginComponent(TkoStreamComponentHead&&) override {}
  void Property(TkoStreamProperty&&) override {}
  void EndComponent() override {}
};

// The property that moves an object in the tree. A stream may point it only at a
// component of the tree it builds, and never on the object it is read into: reading
// moves no object into, out of or under anything outside that tree.
bool Reparents(const TkoPropInfo& Prop) { return &Prop == TkoObject::ClassInfo.FindProperty("Parent"); }

}  // namespace

// Works in two passes over the bytes. The first parses one component into a sink that keeps
// nothing, only to find where it ends; if it throws, Root is untouched. The second reads exactly
// that many bytes into Root. The returned length lets the caller go on with whatever follows the
// component.
size_t ReadBinaryStreamInto(TkoComponent& Root, std::string_view Bytes, TkoReadOptions Options) {
  TkoBinaryReader Check(Bytes);
  CheckingSink Ignore;
  Check.ReadSignature();
  Check.ReadComponent(Ignore);
  TkoObjectReader Reader(std::move(Options));
  Reader.ReadInto(Root);
  ReadBinaryComponentStream(Bytes.substr(0, Check.Position()), Reader);
  return Check.Position();
}

namespace {
// Reads the records Read sends into a new object of the class the root names, made with
// Owner; a failed read frees what it made and puts Stream back where it was.
TkoComponent* CreateFromStream(TkoComponent* Owner, std::istream& Stream, const TkoRootClass& Root,
                               TkoReadOptions Options,
                               const std::function<size_t(std::string_view, TkoStreamSink&)>& Read) {
  // Kept so that a failed read rewinds the stream, and a good one leaves it just past the bytes
  // Read consumed.
  const std::streampos Start = Stream.tellg();
  TkoObjectReader Reader(std::move(Options));
  // Only the outermost record reaches this factory. Its class must be registered, must have Create
  // and must inherit from Root.Base, and it is made with Owner.
  Reader.CreateRootWith([Owner, &Root](const TkoStreamComponentHead& Head) -> TkoComponent* {
    const TkoClassInfo* Class = FindClass(Head.ClassName);
    if (!Class || !Class->Create) throw EReadError("Class " + QuotedExcerpt(Head.ClassName) + " not found");
    if (!Class->InheritsFrom(Root.Base))
      throw EReadError("Class " + QuotedExcerpt(Head.ClassName) + " is not " + std::string(Root.What));
    return Class->Create(Owner);
  });
  try {
    // Read returns how many of the fetched bytes it used. The stream is cleared first because
    // fetching may have set eof or fail, and seekg does nothing while fail is set.
    const size_t Length = Read(ReadStreamBytes(Stream, kMaxStreamBytes), Reader);
    Stream.clear();
    Stream.seekg(Start + static_cast<std::streamoff>(Length));
  } catch (...) {
    // Whatever root the reader made is freed here, since the caller never receives it.
    if (TkoComponent* Made = Reader.Root()) TkoPersistent::Free(Made);
    Stream.clear();
    Stream.seekg(Start);
    throw;
  }
  return Reader.Root();
}
}  // namespace

TkoComponent* ReadComponentFromTextStream(TkoComponent* Owner, std::istream& Stream, const TkoRootClass& Root,
                                          TkoReadOptions Options) {
  // A text stream is taken to fill all the text fetched, so the stream ends up after all of it;
  // the binary reader stops after one component.
  return CreateFromStream(Owner, Stream, Root, std::move(Options), [](std::string_view Text, TkoStreamSink& Sink) {
    ReadTextComponentStream(Text, Sink);
    return Text.size();
  });
}

TkoComponent* ReadComponentFromBinaryStream(TkoComponent* Owner, std::istream& Stream, const TkoRootClass& Root,
                                            TkoReadOptions Options) {
  return CreateFromStream(Owner, Stream, Root, std::move(Options), [](std::string_view Bytes, TkoStreamSink& Sink) {
    TkoBinaryReader Reader(Bytes);
    Reader.ReadSignature();
    Reader.ReadComponent(Sink);
    return Reader.Position();
  });
}

// When OnError returns true, the error is dropped and the read goes on, so every caller of Error
// must also cope with carrying on.
void TkoObjectReader::Error(const std::string& Message) const {
  if (Options_.OnError && Options_.OnError(Message)) return;
  throw EReadError(Message);
}

// Replays an already parsed component record through this reader, as its sink, into the existing
// Root.
void TkoObjectReader::ReadRoot(TkoComponent& Root, const TkoStreamComponent& Record) {
  ReadInto(Root);
  SendComponentRecords(Record, *this);
}

// Reset comes first, so only one of GivenRoot_ and CreateRoot_ is ever set.
void TkoObjectReader::ReadInto(TkoComponent& Root) {
  Reset();
  GivenRoot_ = &Root;
}

void TkoObjectReader::CreateRootWith(RootFactory Create) {
  Reset();
  CreateRoot_ = std::move(Create);
}

// A read that failed halfway leaves nothing behind for the next.
void TkoObjectReader::Reset() {
  GivenRoot_ = nullptr;
  CreateRoot_ = nullptr;
  Root_ = nullptr;
  RootRef_ = {};
  Open_.clear();
  Fixups_.clear();
  NamesRead_.clear();
  Read_.clear();
}

// Open_ mirrors the nesting of the records. The first record becomes the root: the given one, or
// else the one the factory makes.
void TkoObjectReader::BeginComponent(TkoStreamComponentHead&& Head) {
  if (Open_.empty()) {
    TkoComponent* Made = GivenRoot_ ? GivenRoot_ : CreateRoot_ ? CreateRoot_(Head) : nullptr;
    if (!Made) throw EReadError("Class " + Head.ClassName + " cannot be read here");
    try {
      RootRef_ = Made;
    } catch (...) {
      // Root() could not hand a root made here to the caller to free: it goes now.
      if (Made != GivenRoot_) TkoPersistent::Free(Made);
      throw;
    }
    Root_ = Made;
    StartComponent(*Root_, Head, true);
    Open_.push_back({Root_, false});
    return;
  }
  // The children of what was skipped, or of a component freed while it was read, are skipped.
  TkoComponent* Parent = Open_.back().Skip ? nullptr : Open_.back().Component.get();
  // CreateChild returns nullptr for a class it cannot make, and the record is then skipped.
  TkoComponent* Child = Parent ? CreateChild(*Parent, Head) : nullptr;
  if (Child)
    StartComponent(*Child, Head, false);
  else if (Options_.OnObjectLeftOut)
    Options_.OnObjectLeftOut(Head.ClassName, Parent == nullptr);
  // Pushed even for a skipped record, so that each EndComponent pops the entry of its own
  // BeginComponent.
  Open_.push_back({Child, Child == nullptr});
}

// A component freed while it was read leaves an empty weak reference on the stack, and its
// properties are dropped.
void TkoObjectReader::Property(TkoStreamProperty&& Property) {
  const OpenComponent& Top = Open_.back();
  if (Top.Skip) return;
  if (TkoComponent* Component = Top.Component.get()) ReadProperty(*Component, Property);
}

// Only when the outermost record closes are fixups resolved, once every named component of the
// stream exists, so a reference may name a component that comes later. Read_ is moved out and the
// name map cleared before any Loaded handler runs. Loaded then goes, in the order reading started,
// to each recorded component still alive.
void TkoObjectReader::EndComponent() {
  Open_.pop_back();
  if (!Open_.empty()) return;
  ResolveFixups();
  const std::vector<TkoWeakPtr<TkoComponent>> Read = std::move(Read_);
  Read_.clear();
  NamesRead_.clear();
  for (const TkoWeakPtr<TkoComponent>& C : Read)
    if (C) C->Loaded();
}

// Without OnObjectLeftOut an unknown class is an error; with it the class is only reported, and
// either way nullptr skips the record and its children.
TkoComponent* TkoObjectReader::CreateChild(TkoComponent& Parent, const TkoStreamComponentHead& Head) {
  const TkoClassInfo* Class = FindClass(Head.ClassName);
  if (!Class || !Class->Create) {
    if (!Options_.OnObjectLeftOut) Error("Class " + Head.ClassName + " not found");
    return nullptr;
  }
  // The root owns every created child, while the stream's nesting decides the parent through
  // SetParentComponent.
  TkoComponent* Child = Class->Create(Root_);
  Child->BeginLoading();
  if (!Options_.ClearNames) {
    try {
      // A SetName refusal goes through Error, so OnError may let the read continue.
      Child->SetName(Head.Name);
    } catch (const EComponentError& E) {
      Error(E.what());
    }
  }
  Child->SetParentComponent(&Parent);
  return Child;
}

// The stream name is always entered in NamesRead_, even when ClearNames keeps it off the
// component, so that references inside the stream still resolve. Under ClearNames the root's name
// is set to empty, while a child is left as CreateChild made it.
void TkoObjectReader::StartComponent(TkoComponent& Component, const TkoStreamComponentHead& Head, bool IsRoot) {
  Read_.emplace_back(&Component);
  Component.BeginLoading();
  if (!Head.Name.empty()) NamesRead_.emplace(Head.Name, &Component);
  if (IsRoot || !Options_.ClearNames) {
    try {
      Component.SetName(Options_.ClearNames ? std::string() : Head.Name);
    } catch (const EComponentError& E) {
      Error(E.what());
    }
  }
}

// For "Font.Size", the part "Font" must be an Object or Collection property whose object is not
// nullptr; that object becomes the target, and "Size" is set on it as a published property or,
// failing that, a data property.
void TkoObjectReader::ReadProperty(TkoPersistent& Object, const TkoStreamProperty& Property) {
  TkoPersistent* Target = &Object;
  std::string_view Path = Property.Name;
  // Walk the owned sub-objects of a dotted path; the last part is a published or a
  // data property of the object reached.
  while (true) {
    const size_t Dot = Path.find('.');
    const std::string Part(Path.substr(0, Dot));
    const TkoPropInfo* Prop = Target->GetClassInfo().FindProperty(Part);
    if (Dot == std::string_view::npos) {
      if (Prop) {
        ReadValue(*Target, *Prop, Property.Value);
      } else if (!ReadDataProperty(*Target, Part, Property.Value)) {
        Error("Property " + Describe(*Target, Part) + " does not exist");
      }
      return;
    }
    if (!Prop || (Prop->Kind != TkoPropKind::Object && Prop->Kind != TkoPropKind::Collection) ||
        !Prop->GetObject(*Target)) {
      Error("Property " + Describe(*Target, Part) + " does not exist");
      return;
    }
    Target = Prop->GetObject(*Target);
    // Only parts marked SubComponent are put into loading along the way.
    if (Prop->SubComponent) BeginPartLoading(*Target);
    Path.remove_prefix(Dot + 1);
  }
}

// A part its owner made loads while the stream sets its properties, as the components the
// stream creates do, and hears Loaded with them once the whole tree is read.
void TkoObjectReader::BeginPartLoading(TkoPersistent& Part) {
  // A part that is not a component, or one already loading (perhaps from an earlier path), is not
  // recorded again.
  auto* Component = dynamic_cast<TkoComponent*>(&Part);
  if (!Component || Component->IsLoading()) return;
  Component->BeginLoading();
  Read_.emplace_back(Component);
}

// Returns true for a found property whose data was invalid as well, once Error has let the read go
// on, so that the caller adds no "does not exist" error.
bool TkoObjectReader::ReadDataProperty(TkoPersistent& Target, const std::string& Name, const TkoStreamValue& Value) {
  ReadingFiler Filer(Name, Value);
  try {
    Target.DefineProperties(Filer);
  } catch (const EKoError& E) {
    Error("Invalid data in " + Describe(Target, Name) + ": " + E.what());
    return true;
  }
  return Filer.Found();
}

// The stream value's kind must fit the property's kind; any mismatch goes to Error through
// Invalid. An EReadError, such as one that Error throws, passes out unchanged, while any other
// EKoError from a setter becomes an Error naming the property.
void TkoObjectReader::ReadValue(TkoPersistent& Target, const TkoPropInfo& Prop, const TkoStreamValue& V) {
  const auto Invalid = [&] { Error("Invalid property value for " + Describe(Target, Prop.Name)); };
  using K = TkoValueKind;
  try {
    switch (Prop.Kind) {
      case TkoPropKind::Boolean:
        // Stored as the integer 1 for true and 0 for false.
        if (V.Kind != K::muValueTrue && V.Kind != K::muValueFalse) return Invalid();
        Prop.Set(Target, int64_t{V.Kind == K::muValueTrue});
        return;
      case TkoPropKind::Integer:
        // Both bounds are inclusive: with Min 0 and Max 255, a stored value of 256 is rejected.
        if (!V.IsInteger() || V.Integer < Prop.Min || V.Integer > Prop.Max) return Invalid();
        Prop.Set(Target, V.Integer);
        return;
      case TkoPropKind::Enumeration:
        // The index of the matching name is stored, e.g. an identifier matching the third name
        // stores 2.
        if (V.Kind != K::muValueIdent) return Invalid();
        for (size_t I = 0; I < Prop.EnumNames.size(); ++I)
          if (SameText(Prop.EnumNames[I], V.Bytes)) return Prop.Set(Target, static_cast<int64_t>(I));
        return Invalid();
      // Each member sets the bit of its name's index, e.g. members matching names 0 and 2 give
      // Bits 5. One unknown member, or an index of 64 or more that no uint64_t bit can hold,
      // rejects the whole set.
      case TkoPropKind::Set: {
        if (V.Kind != K::muValueSet) return Invalid();
        uint64_t Bits = 0;
        for (const std::string& Member : V.Members) {
          size_t I = 0;
          while (I < Prop.EnumNames.size() && !SameText(Prop.EnumNames[I], Member)) ++I;
          if (I == Prop.EnumNames.size() || I >= 64) return Invalid();
          Bits |= uint64_t{1} << I;
        }
        Prop.Set(Target, static_cast<int64_t>(Bits));
        return;
      }
      case TkoPropKind::Float: {
        double Number;
        if (V.Kind == K::muValueExtended)
          Number = Prop.IsSingle ? double{V.Extended.ToFloat()} : V.Extended.ToDouble();
        else if (V.Kind == K::muValueSingle)
          Number = double{V.Single};
        else if (V.IsInteger())
          Number = static_cast<double>(V.Integer);
        else
          return Invalid();
        // No property takes a number that is not finite (or does not fit a single): it
        // would reach sizes and places as NaN.
        if (!std::isfinite(Number)) return Invalid();
        Prop.Set(Target, Number);
        return;
      }
      case TkoPropKind::String:
        if (!V.IsString()) return Invalid();
        // A wide string is converted to UTF-8, and other string kinds are taken byte for byte.
        Prop.Set(Target, V.Kind == K::muValueWString ? WideToUtf8(V.Wide) : V.Bytes);
        return;
      case TkoPropKind::WideString:
        if (!V.IsString()) return Invalid();
        Prop.Set(Target, V.Text());
        return;
      // The stream replaces the items: the collection is cleared, then each stream item adds one
      // whose properties go through ReadProperty, with dotted paths and errors as for components.
      case TkoPropKind::Collection: {
        auto* Collection = dynamic_cast<TkoCollection*>(Prop.GetObject(Target));
        if (V.Kind != K::muValueCollection || !Collection) return Invalid();
        Collection->Clear();
        for (const TkoStreamCollectionItem& Item : V.Collection) {
          TkoPersistent* NewItem = Collection->Add();
          for (const TkoStreamProperty& P : Item.Properties) ReadProperty(*NewItem, P);
        }
        return;
      }
      case TkoPropKind::Object:
        return Invalid();  // sub-objects are read through their own properties
      // A named reference is only recorded here and set in ResolveFixups, as its target may come
      // later in the stream. Nil sets nullptr only when the property has a setter.
      case TkoPropKind::Component:
        if (Reparents(Prop) && &Target == Root_) {
          Error("Invalid property value for " + Describe(Target, Prop.Name) + ": the object read into keeps its place");
        } else if (V.Kind == K::muValueNil) {
          if (Prop.Set) Prop.Set(Target, static_cast<TkoPersistent*>(nullptr));
        } else if (V.Kind == K::muValueIdent && Prop.Set) {
          Fixups_.push_back({&Target, &Prop, V.Bytes});
        } else {
          Invalid();
        }
        return;
      case TkoPropKind::Event:
        // Nil leaves the current handler as it is.
        if (V.Kind == K::muValueIdent)
          ReadEvent(Target, Prop, V.Bytes);
        else if (V.Kind != K::muValueNil)
          Invalid();
        return;
    }
  } catch (const EReadError&) {
    throw;
  } catch (const EKoError& E) {  // a setter refused the value
    Error("Invalid property value for " + Describe(Target, Prop.Name) + ": " + E.what());
  }
}

// The first table that has the name wins, from the root outwards; SetEvent returning false means
// the handler does not fit the event.
void TkoObjectReader::ReadEvent(TkoPersistent& Target, const TkoPropInfo& Prop, const std::string& HandlerName) {
  // The handler comes from the tree's root or the first of its owners that has it;
  // a name that none offers is skipped.
  for (const TkoComponent* C = Root_; C; C = C->GetOwner()) {
    const TkoHandlerTable* Table = C->GetHandlerTable();
    const std::any* Handler = Table ? Table->Find(HandlerName) : nullptr;
    if (!Handler) continue;
    if (!Prop.SetEvent(Target, *Handler))
      Error("Handler " + HandlerName + " does not fit " + Describe(Target, Prop.Name));
    return;
  }
}

// Targets freed since they were read are skipped. A name is looked up among the stream's own
// components first, then among the components of the root's owner; Parent may only name a stream
// component. A reference that is not found, or whose class does not inherit from RefClass, leaves
// the property as it was.
void TkoObjectReader::ResolveFixups() {
  for (const Fixup& F : Fixups_) {
    TkoPersistent* Target = F.Target.get();
    if (!Target) continue;
    TkoComponent* Ref = nullptr;
    if (const auto It = NamesRead_.find(F.Name); It != NamesRead_.end()) Ref = It->second.get();
    if (!Ref && Reparents(*F.Prop)) {
      Error("Invalid property value for " + Describe(*Target, F.Prop->Name) + ": " + F.Name +
            " is not part of the stream");
      continue;
    }
    if (!Ref && Root_->GetOwner()) Ref = Root_->GetOwner()->FindComponent(F.Name);
    if (!Ref || !Ref->GetClassInfo().InheritsFrom(*F.Prop->RefClass)) continue;  // unresolved: stays as it is
    try {
      F.Prop->Set(*Target, static_cast<TkoPersistent*>(Ref));
    } catch (const EKoError& E) {
      Error("Invalid property value for " + Describe(*Target, F.Prop->Name) + ": " + E.what());
    }
  }
  Fixups_.clear();
}

// --- TkoObjectsLeftOut ---

void TkoObjectsLeftOut::Add(const std::string& ClassName, bool Inside) {
  // Every left-out object is counted, but only outer ones name a class, each quoted class once, up
  // to MaxClasses; beyond that, MoreClasses_ adds " and others" to the text.
  ++Count_;
  if (Inside) return;
  std::string Quoted = QuotedExcerpt(ClassName);
  if (std::find(Classes_.begin(), Classes_.end(), Quoted) != Classes_.end()) return;
  if (Classes_.size() < MaxClasses)
    Classes_.push_back(std::move(Quoted));
  else
    MoreClasses_ = true;
}

// The listener captures this, so the TkoObjectsLeftOut must outlive every read that uses it.
std::function<void(const std::string&, bool)> TkoObjectsLeftOut::Listener() {
  return [this](const std::string& ClassName, bool Inside) { Add(ClassName, Inside); };
}

// Empty when nothing was left out; otherwise, e.g. for two objects of two unknown classes, "2
// objects left out; classes not known: " followed by both quoted names, joined by ", ".
std::string TkoObjectsLeftOut::Text() const {
  if (Count_ == 0) return {};
  std::string Text = std::to_string(Count_) + (Count_ == 1 ? " object" : " objects") + " left out; classes not known: ";
  for (size_t I = 0; I < Classes_.size(); ++I) Text += (I > 0 ? ", " : "") + Classes_[I];
  if (MoreClasses_) Text += " and others";
  return Text;
}

}  // namespace ko
