// SPDX-License-Identifier: MIT
#include "vector/core/objects/wide_strings.h"

#include <algorithm>
#include <cstdint>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "vector/core/base/atomic_file.h"
#include "vector/core/base/errors.h"
#include "vector/core/base/unicode.h"
#include "vector/core/streams/filer.h"
#include "vector/core/streams/stream_value.h"

namespace ko {

const TkoClassInfo TkoWideStringList::ClassInfo =
    DefineClass<TkoWideStringList, TkoWideStrings>("TkoWideStringList", {});

const TkoClassInfo TkoWideStrings::ClassInfo = DefineClass<TkoWideStrings, TkoPersistent>("TkoWideStrings", {});
namespace {

// Runs Body inside List's update block and closes the block on every path.
template <class F>
void InUpdate(TkoWideStrings& List, F&& Body) {
  List.BeginUpdate();
  try {
    Body();
  } catch (...) {
    List.EndUpdate();
    throw;
  }
  List.EndUpdate();
}

bool IsLineBreak(char16_t C) {
  return C == 0x000A || C == 0x000B || C == 0x000C || C == 0x000D || C == 0x2028 || C == 0x2029;
}

// Objects compare by the sign of their wrapping pointer-sized difference, so that
// larger values come first; pointers are wider than 32 bits here, and truncating
// them would make distinct objects equal.
int CompareObjects(void* A, void* B) {
  const auto D = static_cast<intptr_t>(reinterpret_cast<uintptr_t>(A) - reinterpret_cast<uintptr_t>(B));
  if (D == 0) return 0;
  return D < 0 ? 1 : -1;
}

// A UTF-16 unit's place in code point order: the surrogates, which stand for the code
// points above U+FFFF, move above U+E000..U+FFFF. Every unit keeps a place of its own, so
// distinct texts never compare equal, lone surrogates included. Without CaseSensitive
// "a" to "z" count as "A" to "Z".
uint32_t UnitOrder(char16_t C, bool CaseSensitive) {
  if (!CaseSensitive && C >= u'a' && C <= u'z') return C - (u'a' - u'A');
  if (C >= 0xE000) return C - 0x800u;
  if (C >= 0xD800) return C + 0x2000u;
  return C;
}

[[noreturn]] void ThrowAbstract(const char* Operation) {
  throw EAbstractError(std::string("Abstract error: TkoWideStrings::") + Operation);
}

constexpr size_t MaxValueLength = 32767;

}  // namespace

// --- TkoWideStrings ---

int TkoWideStrings::CompareStrings(const std::u16string&, const std::u16string&) const { return 0; }

std::u16string TkoWideStrings::Get(int) const { ThrowAbstract("Get"); }

int TkoWideStrings::GetCapacity() const { return GetCount(); }

int TkoWideStrings::GetCount() const { ThrowAbstract("GetCount"); }

void* TkoWideStrings::GetObject(int) const { return nullptr; }

std::u16string TkoWideStrings::GetTextStr() const {
  std::u16string Result;
  const int Count = GetCount();
  for (int I = 0; I < Count; ++I) {
    Result += Get(I);
    Result += u"\r\n";
  }
  return Result;
}

void TkoWideStrings::Put(int Index, const std::u16string& S) {
  void* const Object = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, Object);
}

void TkoWideStrings::PutObject(int, void*) {}

void TkoWideStrings::SetCapacity(int) {}

void TkoWideStrings::SetTextStr(const std::u16string& Text) {
  InUpdate(*this, [&] {
    Clear();
    // The text ends at its first U+0000.
    const std::u16string_view All(Text.data(), std::min(Text.find(u'\0'), Text.size()));
    size_t P = 0;
    while (P < All.size()) {
      const size_t Start = P;
      while (P < All.size() && !IsLineBreak(All[P])) ++P;
      Add(std::u16string(All.substr(Start, P - Start)));
      if (P < All.size()) {
        if (All[P] == u'\r' && P + 1 < All.size() && All[P + 1] == u'\n') ++P;
        ++P;
      }
    }
  });
}

void TkoWideStrings::SetUpdateState(bool) {}

int TkoWideStrings::AddObject(const std::u16string& S, void* Object) {
  const int Index = Add(S);
  PutObject(Index, Object);
  return Index;
}

void TkoWideStrings::AddStrings(const TkoAnsiStrings& Strings) {
  InUpdate(*this, [&] {
    for (size_t I = 0; I < Strings.size(); ++I) AddObject(Utf8ToWide(Strings[I].Text), Strings[I].Object);
  });
}

void TkoWideStrings::AddWideStrings(const TkoWideStrings& Strings) {
  InUpdate(*this, [&] {
    // The count is taken once, so adding a list to itself doubles it and stops.
    const int Count = Strings.GetCount();
    for (int I = 0; I < Count; ++I) AddObject(Strings.Get(I), Strings.GetObject(I));
  });
}

void TkoWideStrings::Exchange(int Index1, int Index2) {
  InUpdate(*this, [&] {
    const std::u16string Text1 = Get(Index1);
    void* const Object1 = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, Text1);
    PutObject(Index2, Object1);
  });
}

int TkoWideStrings::IndexOf(const std::u16string& S) const {
  const int Count = GetCount();
  for (int I = 0; I < Count; ++I)
    if (CompareStrings(Get(I), S) == 0) return I;
  return -1;
}

int TkoWideStrings::IndexOfName(const std::u16string& Name) const {
  const int Count = GetCount();
  for (int I = 0; I < Count; ++I) {
    const std::u16string S = Get(I);
    const size_t Equal = S.find(u'=');
    if (Equal != std::u16string::npos && CompareStrings(S.substr(0, Equal), Name) == 0) return I;
  }
  return -1;
}

int TkoWideStrings::IndexOfValue(const std::u16string& Value) const {
  const int Count = GetCount();
  for (int I = 0; I < Count; ++I) {
    const std::u16string S = Get(I);
    const size_t Equal = S.find(u'=');
    if (Equal != std::u16string::npos && CompareStrings(S.substr(Equal + 1), Value) == 0) return I;
  }
  return -1;
}

void TkoWideStrings::Insert(int, const std::u16string&) { ThrowAbstract("Insert"); }

void TkoWideStrings::LoadFromFile(const std::string& FileName) {
  // Callers load optional files (translations, word lists); a missing or unreadable
  // one simply leaves the list as it was.
  try {
    std::istringstream Stream(ReadFileBytes(FileName, kMaxStreamBytes));
    LoadFromStream(Stream);
  } catch (...) {
  }
}

void TkoWideStrings::LoadFromStream(std::istream& Stream) {
  std::string Bytes;
  if (!Stream) throw EFileError("Stream read error");
  const std::istream::pos_type Start = Stream.tellg();
  if (Start == std::istream::pos_type(-1)) {
    // A stream that cannot seek is read to its end.
    Bytes.assign(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>());
  } else {
    Stream.seekg(0, std::ios::end);
    const std::istream::pos_type End = Stream.tellg();
    Stream.seekg(Start);
    if (!Stream || End == std::istream::pos_type(-1) || End < Start) throw EFileError("Stream read error");
    const auto Size = static_cast<std::streamsize>(End - Start);
    Bytes.resize(static_cast<size_t>(Size));
    Stream.read(Bytes.data(), Size);
    if (Stream.gcount() != Size) throw EFileError("Stream read error");
  }

  const auto Byte = [&](size_t K) { return static_cast<unsigned char>(Bytes[K]); };
  std::u16string Text;
  if (Bytes.size() >= 2 && ((Byte(0) == 0xFF && Byte(1) == 0xFE) || (Byte(0) == 0xFE && Byte(1) == 0xFF))) {
    // UTF-16LE after either mark, units taken as they are; an odd last byte is ignored.
    const size_t Units = (Bytes.size() - 2) / 2;
    Text.resize(Units);
    for (size_t K = 0; K < Units; ++K) Text[K] = static_cast<char16_t>(Byte(2 + 2 * K) | (Byte(3 + 2 * K) << 8));
  } else {
    Text = Utf8ToWide(Bytes);
  }
  InUpdate(*this, [&] { SetTextStr(Text); });
}

void TkoWideStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  // Both indexes are checked first: a bad target after the Delete would lose the entry.
  const int Count = GetCount();
  if (CurIndex < 0 || CurIndex >= Count) {
    Error("list index error", CurIndex);
    return;
  }
  if (NewIndex < 0 || NewIndex >= Count) {
    Error("list index error", NewIndex);
    return;
  }
  InUpdate(*this, [&] {
    const std::u16string Text = Get(CurIndex);
    void* const Object = GetObject(CurIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, Text, Object);
  });
}

void TkoWideStrings::SaveToFile(const std::string& FileName) {
  std::ostringstream Stream;
  SaveToStream(Stream);
  WriteFileAtomically(FileName, Stream.view());
}

void TkoWideStrings::SaveToAnsiFile(const std::string& FileName) {
  // As an 8-bit line list would store the text: lines cut at CR, LF or CR LF, each
  // ended by CR LF, no byte-order mark.
  const std::string Narrow = WideToUtf8(GetTextStr());
  std::string Bytes;
  Bytes.reserve(Narrow.size());
  size_t P = 0;
  while (P < Narrow.size()) {
    const size_t Start = P;
    while (P < Narrow.size() && Narrow[P] != '\r' && Narrow[P] != '\n') ++P;
    Bytes.append(Narrow, Start, P - Start);
    Bytes += "\r\n";
    if (P < Narrow.size()) {
      if (Narrow[P] == '\r' && P + 1 < Narrow.size() && Narrow[P + 1] == '\n') ++P;
      ++P;
    }
  }
  WriteFileAtomically(FileName, Bytes);
}

void TkoWideStrings::SaveToStream(std::ostream& Stream) const {
  const std::u16string Text = GetTextStr();
  std::string Bytes;
  Bytes.reserve(2 + 2 * Text.size());
  Bytes += "\xFF\xFE";
  for (const char16_t Unit : Text) {
    Bytes += static_cast<char>(Unit & 0xFF);
    Bytes += static_cast<char>(Unit >> 8);
  }
  Stream.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  if (!Stream) throw EFileError("Stream write error");
}

void TkoWideStrings::SetText(const char16_t* Text) { SetTextStr(Text ? std::u16string(Text) : std::u16string()); }

void TkoWideStrings::Sort() {}

int TkoWideStrings::Add(const std::u16string& S) {
  const int Index = GetCount();
  Insert(Index, S);
  return Index;
}

void TkoWideStrings::Delete(int) {}

void TkoWideStrings::Clear() {}

void TkoWideStrings::Assign(const TkoPersistent& Source) {
  // Clearing first would empty the source too.
  if (&Source == this) return;
  if (const auto* Strings = dynamic_cast<const TkoWideStrings*>(&Source)) {
    InUpdate(*this, [&] {
      Clear();
      AddWideStrings(*Strings);
    });
    return;
  }
  TkoPersistent::Assign(Source);
}

void TkoWideStrings::Assign(const TkoAnsiStrings& Source) {
  InUpdate(*this, [&] {
    Clear();
    for (size_t I = 0; I < Source.size(); ++I) AddObject(Utf8ToWide(Source[I].Text), Source[I].Object);
  });
}

void TkoWideStrings::AssignTo(TkoAnsiStrings& Target) const {
  TkoAnsiStrings Result;
  const int Count = GetCount();
  Result.reserve(static_cast<size_t>(std::max(Count, 0)));
  for (int I = 0; I < Count; ++I) Result.push_back({WideToUtf8(Get(I)), GetObject(I)});
  Target = std::move(Result);
}

void TkoWideStrings::AssignTo(TkoPersistent& Target) const {
  auto* Strings = dynamic_cast<TkoWideStrings*>(&Target);
  if (!Strings) {
    TkoPersistent::AssignTo(Target);
    return;
  }
  if (Strings == this) return;
  InUpdate(*Strings, [&] {
    Strings->Clear();
    Strings->AddWideStrings(*this);
  });
}

void TkoWideStrings::BeginUpdate() {
  if (UpdateCount_ == 0) SetUpdateState(true);
  ++UpdateCount_;
}

void TkoWideStrings::EndUpdate() {
  // An unmatched EndUpdate would leave the count below 0 and silence every event.
  if (UpdateCount_ == 0) return;
  --UpdateCount_;
  if (UpdateCount_ == 0) SetUpdateState(false);
}

bool TkoWideStrings::Equals(const TkoWideStrings& Other) const {
  const int Count = GetCount();
  if (Count != Other.GetCount()) return false;
  for (int I = 0; I < Count; ++I)
    if (Get(I) != Other.Get(I)) return false;
  return true;
}

void TkoWideStrings::InsertObject(int Index, const std::u16string& S, void* Object) {
  Insert(Index, S);
  PutObject(Index, Object);
}

std::u16string TkoWideStrings::GetName(int Index) const {
  const std::u16string S = Get(Index);
  const size_t Equal = S.find(u'=');
  return Equal == std::u16string::npos ? std::u16string() : S.substr(0, Equal);
}

std::u16string TkoWideStrings::GetValue(const std::u16string& Name) const {
  const int Index = IndexOfName(Name);
  if (Index < 0) return {};
  const std::u16string S = Get(Index);
  // The value starts after the name and its "="; a comparison that matched a shorter
  // name text must not make this read past the end.
  const size_t Start = Name.size() + 1;
  if (Start >= S.size()) return {};
  return S.substr(Start, MaxValueLength);
}

void TkoWideStrings::SetValue(const std::u16string& Name, const std::u16string& Value) {
  int Index = IndexOfName(Name);
  if (!Value.empty()) {
    if (Index < 0) Index = Add(std::u16string());
    Put(Index, Name + u"=" + Value);
  } else if (Index >= 0) {
    Delete(Index);
  }
}

void TkoWideStrings::SetCaseSensitive(bool Value) {
  if (Value == CaseSensitive_) return;
  CaseSensitive_ = Value;
  if (Sorted_) Resort();
}

void TkoWideStrings::SetSorted(bool Value) {
  if (Value == Sorted_) return;
  if (Value) Sort();
  Sorted_ = Value;
}

void TkoWideStrings::Error(const std::string&, int) const {}

void TkoWideStrings::Resort() {}

// --- TkoWideStringList ---

TkoWideStringList::~TkoWideStringList() {
  OnChange_ = TkoNotifyEvent();
  OnChanging_ = TkoNotifyEvent();
}

int TkoWideStringList::CompareStrings(const std::u16string& S1, const std::u16string& S2) const {
  const size_t Common = std::min(S1.size(), S2.size());
  for (size_t K = 0; K < Common; ++K) {
    const uint32_t X = UnitOrder(S1[K], GetCaseSensitive());
    const uint32_t Y = UnitOrder(S2[K], GetCaseSensitive());
    if (X != Y) return X < Y ? -1 : 1;
  }
  if (S1.size() == S2.size()) return 0;
  return S1.size() < S2.size() ? -1 : 1;
}

void TkoWideStringList::SwapEntries(TkoWideStringList& Other) noexcept {
  List_.swap(Other.List_);
  std::swap(Capacity_, Other.Capacity_);
}

std::u16string TkoWideStringList::Get(int Index) const {
  if (!ValidIndex(Index)) {
    Error("list index error", Index);
    return {};
  }
  return List_[static_cast<size_t>(Index)].Text;
}

int TkoWideStringList::GetCapacity() const { return Capacity_; }

int TkoWideStringList::GetCount() const { return static_cast<int>(List_.size()); }

void* TkoWideStringList::GetObject(int Index) const {
  if (!ValidIndex(Index)) {
    Error("list index error", Index);
    return nullptr;
  }
  return List_[static_cast<size_t>(Index)].Object;
}

void TkoWideStringList::Put(int Index, const std::u16string& S) {
  if (GetSorted()) Error("sorted list error", 0);
  if (!ValidIndex(Index)) {
    Error("list index error", Index);
    return;
  }
  Changing();
  List_[static_cast<size_t>(Index)].Text = S;
  Changed();
}

void TkoWideStringList::PutObject(int Index, void* Object) {
  if (!ValidIndex(Index)) {
    Error("list index error", Index);
    return;
  }
  Changing();
  List_[static_cast<size_t>(Index)].Object = Object;
  Changed();
}

void TkoWideStringList::SetCapacity(int NewCapacity) {
  NewCapacity = std::max(NewCapacity, GetCount());
  if (NewCapacity == Capacity_) return;
  std::vector<TWideStringItem> Items;
  Items.reserve(static_cast<size_t>(NewCapacity));
  Items.assign(std::make_move_iterator(List_.begin()), std::make_move_iterator(List_.end()));
  List_.swap(Items);
  Capacity_ = NewCapacity;
}

void TkoWideStringList::SetUpdateState(bool Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

void TkoWideStringList::Exchange(int Index1, int Index2) {
  bool Valid = true;
  if (!ValidIndex(Index1)) {
    Error("list index error", Index1);
    Valid = false;
  }
  if (!ValidIndex(Index2)) {
    Error("list index error", Index2);
    Valid = false;
  }
  if (!Valid) return;
  Changing();
  std::swap(List_[static_cast<size_t>(Index1)], List_[static_cast<size_t>(Index2)]);
  Changed();
}

int TkoWideStringList::IndexOf(const std::u16string& S) const {
  // A list ordered by object is not ordered by text, so only a scan finds a text there.
  if (!GetSorted() || SortByObject_) return TkoWideStrings::IndexOf(S);
  int Index;
  return Find(S, Index) ? Index : -1;
}

void TkoWideStringList::Insert(int Index, const std::u16string& S) {
  if (GetSorted()) Error("sorted list error", 0);
  if (Index < 0 || Index > GetCount()) {
    Error("list index error", Index);
    return;
  }
  InsertItem(Index, S);
}

void TkoWideStringList::Sort() {
  if (GetSorted() || GetCount() < 2) return;
  Changing();
  QuickSort(0, GetCount() - 1);
  Changed();
}

int TkoWideStringList::Add(const std::u16string& S) {
  int Index = GetCount();
  if (GetSorted() && !SortByObject_ && Find(S, Index)) {
    switch (Duplicates_) {
      case TkoDuplicates::dupIgnore:
        return Index;
      case TkoDuplicates::dupError:
        Error("Doublicate string", 0);
        break;
      case TkoDuplicates::dupAccept:
        break;
    }
  }
  InsertItem(Index, S);
  return Index;
}

void TkoWideStringList::Delete(int Index) {
  if (!ValidIndex(Index)) {
    Error("list index error", Index);
    return;
  }
  Changing();
  List_.erase(List_.begin() + Index);
  Changed();
}

void TkoWideStringList::Clear() {
  if (List_.empty()) return;
  Changing();
  List_.clear();
  SetCapacity(0);
  Changed();
}

void TkoWideStringList::Changed() {
  if (GetUpdateCount() == 0 && OnChange_) OnChange_(this);
}

void TkoWideStringList::Changing() {
  if (GetUpdateCount() == 0 && OnChanging_) OnChanging_(this);
}

namespace {
// Binary search over a sorted list: CompareAt(I) compares entry I with the key. Index
// becomes the match (the first one unless duplicates are accepted) or the insertion point.
template <class CompareAtFn>
bool BinarySearch(int Count, bool AcceptDuplicates, CompareAtFn CompareAt, int& Index) {
  int L = 0;
  int H = Count - 1;
  bool Result = false;
  while (L <= H) {
    const int I = L + (H - L) / 2;
    const int C = CompareAt(I);
    if (C < 0) {
      L = I + 1;
    } else {
      H = I - 1;
      if (C == 0) {
        Result = true;
        if (!AcceptDuplicates) L = I;
      }
    }
  }
  Index = L;
  return Result;
}
}  // namespace

bool TkoWideStringList::Find(const std::u16string& S, int& Index) const {
  return BinarySearch(
      GetCount(), Duplicates_ == TkoDuplicates::dupAccept,
      [&](int I) { return CompareStrings(List_[static_cast<size_t>(I)].Text, S); }, Index);
}

int TkoWideStringList::IndexOfName(const std::u16string& Name) const {
  if (!GetSorted() || SortByObject_) return TkoWideStrings::IndexOfName(Name);
  // A name ends at the first "=", so a name holding one matches no entry.
  if (Name.find(u'=') != std::u16string::npos) return -1;
  // In text order the entries named Name are the run that starts with Name + "=";
  // its first entry is the one a scan from the front finds.
  const std::u16string Key = Name + u"=";
  int Index;  // the first entry not below Key
  BinarySearch(
      GetCount(), true, [&](int I) { return CompareStrings(List_[static_cast<size_t>(I)].Text, Key); }, Index);
  if (Index < GetCount() && CompareStrings(List_[static_cast<size_t>(Index)].Text.substr(0, Key.size()), Key) == 0)
    return Index;
  return -1;
}

bool TkoWideStringList::FindObject(void* Object, int& Index) const {
  return BinarySearch(
      GetCount(), Duplicates_ == TkoDuplicates::dupAccept,
      [&](int I) { return CompareObjects(List_[static_cast<size_t>(I)].Object, Object); }, Index);
}

void TkoWideStringList::SetSortByObject(bool Value) {
  if (Value == SortByObject_) return;
  SortByObject_ = Value;
  if (GetSorted()) Resort();
}

void TkoWideStringList::Resort() {
  if (GetCount() < 2) return;
  Changing();
  QuickSort(0, GetCount() - 1);
  Changed();
}

void TkoWideStringList::Grow() {
  int Delta = 4;
  if (Capacity_ > 64)
    Delta = Capacity_ / 4;
  else if (Capacity_ > 8)
    Delta = 16;
  SetCapacity(Capacity_ + Delta);
}

void TkoWideStringList::InsertItem(int Index, const std::u16string& S) {
  Changing();
  if (GetCount() == Capacity_) Grow();
  List_.insert(List_.begin() + Index, TWideStringItem{S, nullptr});
  Changed();
}

void TkoWideStringList::QuickSort(int L, int R) {
  while (L < R) {
    int I = L;
    int J = R;
    const TWideStringItem& Middle = List_[static_cast<size_t>(L + (R - L) / 2)];
    const std::u16string PivotText = SortByObject_ ? std::u16string() : Middle.Text;
    void* const PivotObject = Middle.Object;
    const auto Compare = [&](int K) {
      const TWideStringItem& Item = List_[static_cast<size_t>(K)];
      return SortByObject_ ? CompareObjects(Item.Object, PivotObject) : CompareStrings(Item.Text, PivotText);
    };
    do {
      // The bounds only matter for a comparison that contradicts itself; a consistent
      // one stops at the pivot or at an entry swapped past it first.
      while (I < R && Compare(I) < 0) ++I;
      while (J > L && Compare(J) > 0) --J;
      if (I <= J) {
        std::swap(List_[static_cast<size_t>(I)], List_[static_cast<size_t>(J)]);
        ++I;
        --J;
      }
    } while (I <= J);
    // The two sides are disjoint, so sorting the smaller one first gives the same order
    // and keeps the recursion depth logarithmic.
    if (J - L < R - I) {
      if (L < J) QuickSort(L, J);
      L = I;
    } else {
      if (I < R) QuickSort(I, R);
      R = J;
    }
  }
}

void TkoWideStrings::DefineProperties(TkoFiler& Filer) {
  Filer.DefineProperty(
      "strings", [this](const TkoStreamValue& V) { ReadStringsValue(V); }, [this] { return WriteStringsValue(); },
      GetCount() > 0);
}

TkoStreamValue TkoWideStrings::WriteStringsValue() const {
  std::vector<TkoStreamValue> Items;
  Items.reserve(static_cast<size_t>(GetCount()));
  for (int I = 0; I < GetCount(); ++I) Items.push_back(TkoStreamValue::WideString(Get(I)));
  return TkoStreamValue::List(std::move(Items));
}

void TkoWideStrings::ReadStringsValue(const TkoStreamValue& Value) {
  const auto Refuse = [](const char* What) {
    throw EStreamError(TkoStreamErrorCode::BadValue, std::string("\"strings\": ") + What, -1, 0);
  };
  if (Value.Kind != TkoValueKind::muValueList) Refuse("not a list");
  for (const TkoStreamValue& Item : Value.Items)
    if (!Item.IsString()) Refuse("an entry that is no string");
  BeginUpdate();
  try {
    Clear();
    for (const TkoStreamValue& Item : Value.Items) Add(Item.Text());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

}  // namespace ko
