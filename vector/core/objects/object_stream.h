// SPDX-License-Identifier: MIT
// Writing objects to component-stream records and reading them back, through the
// published-property metadata: the writer puts a property down only when it differs
// from its declared default; the reader creates children by class name, resolves
// dotted paths, accepts the kind tolerances of the format, and reports what it cannot
// take to an error handler that may skip it.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "vector/core/objects/component.h"
#include "vector/core/streams/stream_value.h"

namespace ko {

class TkoObject;

// The record of Root and, through GetChildren, of every child it streams.
TkoStreamComponent WriteComponentRecord(TkoComponent& Root);
// The published and data properties of Object, each name preceded by Prefix.
void WriteObjectProperties(TkoPersistent& Object, std::vector<TkoStreamProperty>& Out, const std::string& Prefix = {});

struct TkoReadOptions {
  // The name handler of the libraries: every component name read is cleared.
  bool ClearNames = false;
  // Asked for each read error: true skips what failed and reading goes on; false, or no
  // handler, throws EReadError.
  std::function<bool(const std::string& Message)> OnError;
  // When set, an object whose class is not registered is left out without asking OnError,
  // and this hears of it (Inside false) and of each object within it (Inside true), by the
  // class name the stream gives: how a caller learns which objects the tree lacks.
  std::function<void(const std::string& ClassName, bool Inside)> OnObjectLeftOut = {};
};

// What a read left out of a tree, kept within bounds however many objects it was: how many
// objects (counting those inside them) and the first few classes not known, for one message.
class TkoObjectsLeftOut {
 public:
  static constexpr size_t MaxClasses = 5;

  // An object of class ClassName left out, Inside one already left out or not.
  void Add(const std::string& ClassName, bool Inside);
  // A TkoReadOptions::OnObjectLeftOut that adds here; this must outlive the read.
  std::function<void(const std::string& ClassName, bool Inside)> Listener();

  bool Empty() const { return Count_ == 0; }
  size_t Count() const { return Count_; }
  // "2 objects left out; classes not known: "TA", "TB" and others"; empty for none.
  std::string Text() const;

 private:
  size_t Count_ = 0;
  // The first MaxClasses distinct classes of objects not inside others, quoted.
  std::vector<std::string> Classes_;
  bool MoreClasses_ = false;  // there were more
};

// Reads records into objects as a stream reader hands them over (it is their sink), so a
// stream of any size is read holding one record at a time.
class TkoObjectReader : public TkoStreamSink {
 public:
  // Makes the object the root record is read into, from the root's head; nullptr refuses
  // the stream (EReadError).
  using RootFactory = std::function<TkoComponent*(const TkoStreamComponentHead&)>;

  explicit TkoObjectReader(TkoReadOptions Options) : Options_(std::move(Options)) {}

  // Reads the record's properties and children into Root, an existing object. Children
  // are created with Root as their owner. Component references resolve after the whole
  // tree is read: against the names as the stream gave them, then within Root's owner.
  void ReadRoot(TkoComponent& Root, const TkoStreamComponent& Record);

  // Before a stream reader sends its records here: read the root record into Root, as
  // ReadRoot does, or into the object Create makes for it.
  void ReadInto(TkoComponent& Root);
  void CreateRootWith(RootFactory Create);
  // The object the root record was read into, while it lives.
  TkoComponent* Root() const { return RootRef_.get(); }

  void BeginComponent(TkoStreamComponentHead&& Head) override;
  void Property(TkoStreamProperty&& Property) override;
  void EndComponent() override;

 private:
  void Reset();
  TkoComponent* CreateChild(TkoComponent& Parent, const TkoStreamComponentHead& Head);
  void StartComponent(TkoComponent& Component, const TkoStreamComponentHead& Head, bool IsRoot);
  void ReadProperty(TkoPersistent& Target, const TkoStreamProperty& Property);
  void BeginPartLoading(TkoPersistent& Part);
  void ReadValue(TkoPersistent& Target, const TkoPropInfo& Prop, const TkoStreamValue& Value);
  bool ReadDataProperty(TkoPersistent& Target, const std::string& Name, const TkoStreamValue& Value);
  void ReadEvent(TkoPersistent& Target, const TkoPropInfo& Prop, const std::string& HandlerName);
  void ResolveFixups();
  // Reports a read error; returns when the handler lets reading go on, throws otherwise.
  void Error(const std::string& Message) const;

  struct Fixup {
    TkoWeakPtr<TkoPersistent> Target;
    const TkoPropInfo* Prop;
    std::string Name;
  };
  // A component whose record is being read; Skip when its class could not be created.
  struct OpenComponent {
    TkoWeakPtr<TkoComponent> Component;
    bool Skip;
  };

  TkoReadOptions Options_;
  TkoComponent* GivenRoot_ = nullptr;
  RootFactory CreateRoot_;
  TkoComponent* Root_ = nullptr;
  TkoWeakPtr<TkoComponent> RootRef_;
  std::vector<OpenComponent> Open_;
  std::vector<Fixup> Fixups_;
  std::map<std::string, TkoWeakPtr<TkoComponent>, TkoTextLess> NamesRead_;
  std::vector<TkoWeakPtr<TkoComponent>> Read_;
};

// The class a stream's root must have to be read: Base or a class derived from it. What
// names it in the error that refuses any other ("a 2D object").
struct TkoRootClass {
  const TkoClassInfo& Base;
  std::string_view What;
};

// Reads the text form of a component stream, from Stream's position to its end, into a new
// object of the registered class its root names, made with Owner. Throws EStreamError
// with the code and line of damaged text, EReadError when the root's class is unknown or
// not Root, or for a read error Options does not skip, EFileError for more than
// kMaxStreamBytes. A failed read leaves nothing behind and Stream where it was.
TkoComponent* ReadComponentFromTextStream(TkoComponent* Owner, std::istream& Stream, const TkoRootClass& Root,
                                          TkoReadOptions Options);
// The same for the binary form at Stream's position, damage reported with its byte
// offset from there; Stream is left after the stream read.
TkoComponent* ReadComponentFromBinaryStream(TkoComponent* Owner, std::istream& Stream, const TkoRootClass& Root,
                                            TkoReadOptions Options);

// LoadObjectFromTextStream and LoadObjectFromBinaryStream (object.h) with the error kept:
// objects made from a stream by its root's class name, owned by Owner, every name
// cleared, properties and values that cannot be read skipped, objects of classes not
// registered left out (and counted in LeftOut when given). What stops the read is
// thrown: EStreamError with its code and the line (text) or byte offset (binary) of the
// damage, EReadError when the root's class is no registered 2D object class, EFileError
// beyond kMaxStreamBytes. A failed read leaves nothing behind and the stream where it was.
TkoObject* ReadObjectFromTextStream(TkoComponent* Owner, std::istream& Stream, TkoObjectsLeftOut* LeftOut = nullptr);
TkoObject* ReadObjectFromBinaryStream(TkoComponent* Owner, std::istream& Stream, TkoObjectsLeftOut* LeftOut = nullptr);

// Reads the binary stream at the start of Bytes into Root, record by record, after
// checking that the whole stream is well formed, so that a malformed stream (EStreamError)
// leaves Root as it was. Answers the length of the stream.
size_t ReadBinaryStreamInto(TkoComponent& Root, std::string_view Bytes, TkoReadOptions Options);

}  // namespace ko
