// SPDX-License-Identifier: MIT
// Lists of wide (UTF-16) texts, each entry with an attached object reference.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "vector/core/objects/class_info.h"
#include "vector/core/objects/events.h"
#include "vector/core/objects/persistent.h"
#include "vector/core/streams/stream_value.h"

namespace ko {

// One entry of an 8-bit (UTF-8) string list, the form in which wide lists are copied
// to and from 8-bit code. The object is carried along, never owned.
struct TkoAnsiStringItem {
  std::string Text;
  void* Object = nullptr;
};
using TkoAnsiStrings = std::vector<TkoAnsiStringItem>;

// The abstract list of wide texts: everything that can be built on a few storage
// operations (Get, GetCount, Insert, ...): text as lines, name=value entries, loading
// and saving, copying. Subclasses own the storage; the attached objects are never
// freed or dereferenced. Used by TkoWideStringList and by controls that keep lines.
class TkoWideStrings : public TkoPersistent {
 public:
  TkoWideStrings() = default;

  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // Overridable operations, in the order the list family introduces them.
  virtual int CompareStrings(const std::u16string& S1, const std::u16string& S2) const;
  virtual std::u16string Get(int Index) const;
  virtual int GetCapacity() const;
  virtual int GetCount() const;
  virtual void* GetObject(int Index) const;
  virtual std::u16string GetTextStr() const;
  virtual void Put(int Index, const std::u16string& S);
  virtual void PutObject(int Index, void* Object);
  virtual void SetCapacity(int NewCapacity);
  virtual void SetTextStr(const std::u16string& Text);

 protected:
  // Called by the outermost BeginUpdate (true) and EndUpdate (false).
  virtual void SetUpdateState(bool Updating);

 public:
  virtual int AddObject(const std::u16string& S, void* Object);
  virtual void AddStrings(const TkoAnsiStrings& Strings);
  virtual void AddWideStrings(const TkoWideStrings& Strings);
  virtual void Exchange(int Index1, int Index2);
  virtual int IndexOf(const std::u16string& S) const;
  virtual int IndexOfName(const std::u16string& Name) const;
  virtual int IndexOfValue(const std::u16string& Value) const;
  virtual void Insert(int Index, const std::u16string& S);
  // Errors of every kind are swallowed; a file that cannot be read leaves the list as it was.
  virtual void LoadFromFile(const std::string& FileName);
  // Reads from the current position to the end: UTF-16 after a byte-order mark, else UTF-8.
  virtual void LoadFromStream(std::istream& Stream);
  virtual void Move(int CurIndex, int NewIndex);
  // UTF-16LE with a byte-order mark, written atomically; EFileError on failure.
  virtual void SaveToFile(const std::string& FileName);
  // UTF-8 without a mark, every line ended by CR LF, written atomically; EFileError on failure.
  virtual void SaveToAnsiFile(const std::string& FileName);
  // FF FE, then the text as UTF-16LE; EFileError when the stream fails.
  virtual void SaveToStream(std::ostream& Stream) const;
  virtual void SetText(const char16_t* Text);
  virtual void Sort();
  virtual int Add(const std::u16string& S);
  virtual void Delete(int Index);
  virtual void Clear();

  void Assign(const TkoPersistent& Source) override;
  void Assign(const TkoAnsiStrings& Source);
  // Replaces Target's entries with this list's texts in UTF-8 and its objects.
  void AssignTo(TkoAnsiStrings& Target) const;

  void BeginUpdate();
  void EndUpdate();
  // Same count and the same texts unit for unit; objects are not compared.
  bool Equals(const TkoWideStrings& Other) const;
  void InsertObject(int Index, const std::u16string& S, void* Object);
  std::u16string GetName(int Index) const;
  std::u16string GetValue(const std::u16string& Name) const;
  // An empty Value deletes the entry of Name.
  void SetValue(const std::u16string& Name, const std::u16string& Value);
  void SetCaseSensitive(bool Value);
  void SetSorted(bool Value);

  // Declares the "strings" data property, written when the list has entries.
  void DefineProperties(TkoFiler& Filer) override;

  // The "strings" stream property: a list value of one wide string per entry.
  TkoStreamValue WriteStringsValue() const;
  // Replaces the entries, in one update block, from a "strings" list value whose items
  // may be of any string kind; anything else throws EStreamError and changes nothing.
  void ReadStringsValue(const TkoStreamValue& Value);

  int GetUpdateCount() const { return UpdateCount_; }
  bool GetCaseSensitive() const { return CaseSensitive_; }
  bool GetSorted() const { return Sorted_; }

 protected:
  void AssignTo(TkoPersistent& Target) const override;

  // Misuse ("list index error", "sorted list error", "Doublicate string") is reported
  // here and the operation goes on; the base does nothing.
  virtual void Error(const std::string& Message, int Index) const;
  // Puts a Sorted list back in order after its comparison changed (Sort itself does
  // nothing on a Sorted list); the base does nothing.
  virtual void Resort();

 private:
  int32_t UpdateCount_ = 0;
  bool CaseSensitive_ = false;
  bool Sorted_ = false;
};

// How Add treats a text already present in a sorted list.
enum class TkoDuplicates : int32_t { dupIgnore = 0, dupAccept = 1, dupError = 2 };

// One entry of TkoWideStringList: the text is owned, the object only referenced.
struct TWideStringItem {
  std::u16string Text;
  void* Object = nullptr;
};

// The concrete wide list: a growable array of entries with an optional sorted mode
// (binary search, duplicates policy), an order by attached object, and change events.
// Owns the texts, never the objects. The translation service keeps its tables in
// these lists; editors of word lists use them too.
class TkoWideStringList : public TkoWideStrings {
 public:
  TkoWideStringList() = default;
  ~TkoWideStringList() override;

  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // Code point order of the texts' UTF-16 units, "a" to "z" folded unless CaseSensitive;
  // texts that differ in any other unit, a lone surrogate included, never compare equal.
  int CompareStrings(const std::u16string& S1, const std::u16string& S2) const override;
  std::u16string Get(int Index) const override;
  int GetCapacity() const override;
  int GetCount() const override;
  void* GetObject(int Index) const override;
  void Put(int Index, const std::u16string& S) override;
  void PutObject(int Index, void* Object) override;
  // Never drops entries: a capacity below the count is taken as the count.
  void SetCapacity(int NewCapacity) override;
  // Exchanges the entries (texts and objects) with Other's, and nothing else: allocates
  // nothing, fires no change event and sorts nothing, so it cannot fail.
  void SwapEntries(TkoWideStringList& Other) noexcept;

 protected:
  void SetUpdateState(bool Updating) override;

 public:
  void Exchange(int Index1, int Index2) override;
  int IndexOf(const std::u16string& S) const override;
  int IndexOfName(const std::u16string& Name) const override;
  void Insert(int Index, const std::u16string& S) override;
  void Sort() override;
  int Add(const std::u16string& S) override;
  void Delete(int Index) override;
  void Clear() override;

 protected:
  virtual void Changed();
  virtual void Changing();

 public:
  // Binary search by text; Index is the match or where S would be inserted.
  virtual bool Find(const std::u16string& S, int& Index) const;
  // Binary search by object in a list ordered by object (larger values first).
  virtual bool FindObject(void* Object, int& Index) const;

  TkoDuplicates GetDuplicates() const { return Duplicates_; }
  void SetDuplicates(TkoDuplicates Value) { Duplicates_ = Value; }
  bool GetSortByObject() const { return SortByObject_; }
  // A Sorted list is put in the new order at once.
  void SetSortByObject(bool Value);
  const TkoNotifyEvent& GetOnChange() const { return OnChange_; }
  void SetOnChange(TkoNotifyEvent Value) { OnChange_ = std::move(Value); }
  const TkoNotifyEvent& GetOnChanging() const { return OnChanging_; }
  void SetOnChanging(TkoNotifyEvent Value) { OnChanging_ = std::move(Value); }

 protected:
  void Resort() override;

 private:
  bool ValidIndex(int Index) const { return Index >= 0 && Index < GetCount(); }
  void Grow();
  void InsertItem(int Index, const std::u16string& S);
  void QuickSort(int L, int R);

  std::vector<TWideStringItem> List_;  // the entries in use; Count is its size
  int32_t Capacity_ = 0;
  TkoDuplicates Duplicates_ = TkoDuplicates::dupIgnore;
  TkoNotifyEvent OnChange_;
  TkoNotifyEvent OnChanging_;
  bool SortByObject_ = false;
};

}  // namespace ko
