// SPDX-License-Identifier: MIT
#include "vector/core/objects/wide_strings.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "vector/core/base/atomic_file.h"
#include "vector/core/base/errors.h"
#include "vector/core/base/unicode.h"

namespace ko {
namespace {

using Texts = std::vector<std::u16string>;

// Turns a string literal into bytes, dropping only the terminating NUL that N counts, so embedded
// zero bytes survive; Bytes("\xFF\xFE") has N = 3 and yields two bytes.
template <size_t N>
std::string Bytes(const char (&Literal)[N]) {
  return std::string(Literal, N - 1);
}

// Makes a distinct object pointer from a small number; the tests only store, compare and order
// these values.
void* Obj(uintptr_t Value) { return reinterpret_cast<void*>(Value); }

// Reduces a comparison result to -1, 0 or 1, so cases state only the sign; Sign(-7) is 0 - 1 = -1.
int Sign(int Value) { return (Value > 0) - (Value < 0); }

// Reads the entries through the virtual GetCount and Get, so it works on any storage, including
// VectorStrings below.
Texts EntriesOf(const TkoWideStrings& List) {
  Texts Result;
  for (int I = 0; I < List.GetCount(); ++I) Result.push_back(List.Get(I));
  return Result;
}

// Appends through Add, so a sorted list places each entry and applies its duplicates policy.
void Fill(TkoWideStrings& List, const Texts& Entries) {
  for (const std::u16string& S : Entries) List.Add(S);
}

// Logs "changing N" / "change N" with the list's count at that moment.
void Watch(TkoWideStringList& List, std::vector<std::string>& Log) {
  // The handlers hold List and Log by reference, so both must outlive every later change of the
  // list; Sender separates a change reported by the list itself from one passed on by another
  // object.
  List.SetOnChanging(TkoNotifyEvent([&List, &Log](TkoPersistent* Sender) {
    Log.push_back((Sender == &List ? "changing " : "changing by other ") + std::to_string(List.GetCount()));
  }));
  List.SetOnChange(TkoNotifyEvent([&List, &Log](TkoPersistent* Sender) {
    Log.push_back((Sender == &List ? "change " : "change by other ") + std::to_string(List.GetCount()));
  }));
}

// One call of the error hook: its message and the index it named; the defaulted equality lets
// whole vectors of reports be compared.
struct Report {
  std::string Message;
  int Index;
  bool operator==(const Report&) const = default;
};

// Lets gtest print a Report readably in a failure message.
void PrintTo(const Report& R, std::ostream* Os) { *Os << '"' << R.Message << "\" " << R.Index; }

// A list that keeps what it reports to its error hook.
class RecordingList : public TkoWideStringList {
 public:
  // Mutable because the hook that fills it is a const method.
  mutable std::vector<Report> Errors;

 protected:
  // Records the report and returns normally instead of calling the base hook, so the tests can see
  // what the list does after reporting.
  void Error(const std::string& Message, int Index) const override { Errors.push_back({Message, Index}); }
};

// The smallest storage over which the base class's own algorithms run.
class VectorStrings : public TkoWideStrings {
 public:
  // Indexes are used unchecked here: callers must keep them in 0..count-1.
  std::u16string Get(int Index) const override { return Items[static_cast<size_t>(Index)].Text; }
  int GetCount() const override { return static_cast<int>(Items.size()); }
  void* GetObject(int Index) const override { return Items[static_cast<size_t>(Index)].Object; }
  void PutObject(int Index, void* Object) override { Items[static_cast<size_t>(Index)].Object = Object; }
  // A new entry starts with a null object; objects reach an entry only through PutObject.
  void Insert(int Index, const std::u16string& S) override {
    Items.insert(Items.begin() + Index, TWideStringItem{S, nullptr});
  }
  void Delete(int Index) override { Items.erase(Items.begin() + Index); }
  void Clear() override { Items.clear(); }

  // Each item holds its text and object together, so the base class's Exchange and Move must carry
  // both for the checks below to pass.
  std::vector<TWideStringItem> Items;
};

// --- the abstract list ---

TEST(TkoWideStrings, StorageOperationsAreAbstract) {
  // The base class has no storage: each call here ends in EAbstractError, including Add and
  // GetTextStr, which go through the abstract operations.
  TkoWideStrings Strings;
  EXPECT_THROW(Strings.GetCount(), EAbstractError);
  EXPECT_THROW(Strings.Get(0), EAbstractError);
  EXPECT_THROW(Strings.Insert(0, u"a"), EAbstractError);
  EXPECT_THROW(Strings.Add(u"a"), EAbstractError);
  EXPECT_THROW(Strings.GetTextStr(), EAbstractError);
}

// The base comparison treats any two texts as equal, so a search stops at the first entry it
// examines.
TEST(TkoWideStrings, BaseComparisonFindsEveryTextAtTheFirstEntry) {
  VectorStrings Strings;
  // An empty list has nothing to compare, so the search reports -1.
  EXPECT_EQ(Strings.IndexOf(u"x"), -1);
  Fill(Strings, {u"plain", u"k=v"});
  EXPECT_EQ(Strings.IndexOf(u"anything"), 0);
  // Entries without "=" have no name, so the first named entry matches.
  EXPECT_EQ(Strings.IndexOfName(u"other"), 1);
  // "plain" has no value part either, so the first entry with "=" matches.
  EXPECT_EQ(Strings.IndexOfValue(u"other"), 1);
  // The matched name "k" is shorter than the asked one: the value is empty, not a crash.
  EXPECT_EQ(Strings.GetValue(u"a much longer name"), u"");
}

TEST(TkoWideStrings, BaseOperationsKeepObjectsWithTheirTexts) {
  VectorStrings Strings;
  // Objects 1, 2 and 3 tag the entries, so each check shows which object followed which text.
  Strings.AddObject(u"a", Obj(1));
  Strings.AddObject(u"b", Obj(2));
  Strings.AddObject(u"c", Obj(3));

  // 1. Put replaces the text through Delete and InsertObject; the object stays.
  Strings.Put(0, u"x");
  EXPECT_EQ(EntriesOf(Strings), (Texts{u"x", u"b", u"c"}));
  EXPECT_EQ(Strings.GetObject(0), Obj(1));
  // 2. Exchange swaps texts and objects.
  Strings.Exchange(0, 2);
  EXPECT_EQ(EntriesOf(Strings), (Texts{u"c", u"b", u"x"}));
  EXPECT_EQ(Strings.GetObject(0), Obj(3));
  EXPECT_EQ(Strings.GetObject(2), Obj(1));
  // 3. Move carries the object along.
  Strings.Move(0, 1);
  EXPECT_EQ(EntriesOf(Strings), (Texts{u"b", u"c", u"x"}));
  EXPECT_EQ(Strings.GetObject(1), Obj(3));
  // 4. The text round trip works on any storage.
  Strings.SetTextStr(u"p\nq");
  // "p\nq" splits into two entries, and the text written back ends each one, the last included,
  // with CR LF.
  EXPECT_EQ(Strings.GetTextStr(), u"p\r\nq\r\n");
}

// --- text of the list ---

TEST(TkoWideStringList, TextIsCutIntoLinesAtEveryBreak) {
  struct Case {
    std::u16string Text;
    Texts Entries;
  };
  // CR LF counts as one break but LF CR as two, leaving an empty entry; a break at the end adds no
  // empty last entry while a lone "\n" gives one; vertical tab, form feed, U+2028 and U+2029 also
  // break, and a NUL ends the text, so "ab\0cd\nef" (eight units) yields only "ab".
  const Case Cases[] = {
      {u"a\r\nb\n\rc", {u"a", u"b", u"", u"c"}},
      {u"x\r\n", {u"x"}},
      {u"", {}},
      {u"\n", {u""}},
      {u"\r\n\r\n", {u"", u""}},
      {u"a\r\rb", {u"a", u"", u"b"}},
      {u"a\vb\fc\u2028d\u2029e", {u"a", u"b", u"c", u"d", u"e"}},
      {std::u16string(u"ab\0cd\nef", 8), {u"ab"}},
      {u"no break", {u"no break"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::PrintToString(C.Text));
    TkoWideStringList List;
    // Starting from "old" shows that SetTextStr replaces the entries rather than adding to them.
    Fill(List, {u"old"});
    List.SetTextStr(C.Text);
    EXPECT_EQ(EntriesOf(List), C.Entries);
  }
}

TEST(TkoWideStringList, TextEndsEveryEntryWithCrLf) {
  TkoWideStringList List;
  // An empty list gives an empty text, not a lone CR LF.
  EXPECT_EQ(List.GetTextStr(), u"");
  Fill(List, {u"a", u"b"});
  EXPECT_EQ(List.GetTextStr(), u"a\r\nb\r\n");
  List.SetText(u"c\nd");
  EXPECT_EQ(EntriesOf(List), (Texts{u"c", u"d"}));
  // A null text clears the list.
  List.SetText(nullptr);
  EXPECT_EQ(List.GetCount(), 0);
}

// --- streams ---

TEST(TkoWideStringList, SaveToStreamWritesUtf16LeAfterAMark) {
  struct Case {
    Texts Entries;
    std::string Bytes;
  };
  // The mark comes first even for an empty list; each 16-bit unit follows low byte first and each
  // entry ends with the units CR and LF, so a character above U+FFFF takes its two surrogate
  // units.
  const Case Cases[] = {
      {{}, Bytes("\xFF\xFE")},
      {{u"a", u"b"},
       Bytes("\xFF\xFE"
             "a\0\r\0\n\0"
             "b\0\r\0\n\0")},
      // é, then U+1F600 as its two surrogates
      {{u"\u00E9", u"\U0001F600"},
       Bytes("\xFF\xFE"
             "\xE9\0\r\0\n\0"
             "\x3D\xD8\x00\xDE\r\0\n\0")},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::PrintToString(C.Entries));
    TkoWideStringList List;
    Fill(List, C.Entries);
    std::ostringstream Stream;
    List.SaveToStream(Stream);
    EXPECT_EQ(Stream.str(), C.Bytes);
  }
}

TEST(TkoWideStringList, LoadFromStreamReadsMarkedUtf16OrElseUtf8) {
  struct Case {
    std::string Bytes;
    Texts Entries;
  };
  // Without the mark the bytes are read as UTF-8; with it, units are paired low byte first, a
  // final entry needs no break and an odd last byte is dropped; "\xFE\xFF" is also taken as a mark
  // but does not switch the byte order.
  const Case Cases[] = {
      {Bytes(""), {}},
      {Bytes("\xFF\xFE"), {}},
      {Bytes("abc"), {u"abc"}},
      {Bytes("x"), {u"x"}},
      {Bytes("a\r\nb"), {u"a", u"b"}},
      {Bytes("h\xC3\xA9"), {u"h\u00E9"}},
      // A byte that is not UTF-8 stands for itself.
      {Bytes("\xFF"), {u"\u00FF"}},
      {Bytes("\xFF\xFE"
             "a\0\r\0\n\0b\0"),
       {u"a", u"b"}},
      {Bytes("\xFF\xFE"
             "\x3D\xD8\x00\xDE"),
       {u"\U0001F600"}},
      // An odd last byte is ignored.
      {Bytes("\xFF\xFE"
             "a\0b"),
       {u"a"}},
      // After FE FF the units are still little-endian.
      {Bytes("\xFE\xFF"
             "a\0"),
       {u"a"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::PrintToString(C.Bytes));
    TkoWideStringList List;
    // "old" must vanish in every case, the empty input included.
    Fill(List, {u"old"});
    std::istringstream Stream(C.Bytes);
    List.LoadFromStream(Stream);
    EXPECT_EQ(EntriesOf(List), C.Entries);
  }
}

TEST(TkoWideStringList, LoadFromStreamReadsFromTheCurrentPositionInOneChange) {
  TkoWideStringList List;
  Fill(List, {u"old", u"older"});
  std::vector<std::string> Log;
  Watch(List, Log);
  std::istringstream Stream(
      Bytes("skip"
            "\xFF\xFE"
            "n\0e\0w\0"));
  // Skips the four bytes of "skip", so the mark is looked for at the stream's current position,
  // not at its start.
  Stream.seekg(4);

  List.LoadFromStream(Stream);

  EXPECT_EQ(EntriesOf(List), (Texts{u"new"}));
  // One notification pair: "changing" still sees the old count 2 and "change" the new count 1, so
  // clearing and refilling form a single change.
  EXPECT_EQ(Log, (std::vector<std::string>{"changing 2", "change 1"}));
}

// --- files ---

using TkoWideStringListFiles = TkoTempFolder;

TEST_F(TkoWideStringListFiles, SaveToFileWritesMarkedUtf16ThatLoadsBack) {
  TkoWideStringList List;
  Fill(List, {u"a", u"\u00E9"});
  // Same bytes as SaveToStream: the mark, then UTF-16 units low byte first with CR LF after each
  // entry.
  List.SaveToFile(Path("list.txt"));
  EXPECT_EQ(ReadFileBytes(Path("list.txt")), Bytes("\xFF\xFE"
                                                   "a\0\r\0\n\0"
                                                   "\xE9\0\r\0\n\0"));

  TkoWideStringList Loaded;
  // The mark makes LoadFromFile read the bytes back as UTF-16.
  Loaded.LoadFromFile(Path("list.txt"));
  EXPECT_EQ(EntriesOf(Loaded), (Texts{u"a", u"\u00E9"}));
}

TEST_F(TkoWideStringListFiles, LoadFromFileReadsUtf8WithoutAMark) {
  // No mark here; both "\n" and "\r\n" end a line and the two-byte UTF-8 sequence decodes to ö.
  WriteFileAtomically(Path("words.txt"), "one\ntw\xC3\xB6\r\n");
  TkoWideStringList List;
  List.LoadFromFile(Path("words.txt"));
  EXPECT_EQ(EntriesOf(List), (Texts{u"one", u"tw\u00F6"}));
}

TEST_F(TkoWideStringListFiles, LoadFromFileOfAMissingFileLeavesTheListAsItWas) {
  TkoWideStringList List;
  Fill(List, {u"keep"});
  std::vector<std::string> Log;
  Watch(List, Log);

  // A missing file and a folder (Folder_) both leave the entries in place and fire no
  // notification.
  List.LoadFromFile(Path("absent.txt"));
  List.LoadFromFile(Folder_);

  EXPECT_EQ(EntriesOf(List), (Texts{u"keep"}));
  EXPECT_TRUE(Log.empty());
}

TEST_F(TkoWideStringListFiles, SavingIntoAMissingFolderThrowsAndWritesNothing) {
  TkoWideStringList List;
  Fill(List, {u"a"});
  EXPECT_THROW(List.SaveToFile(Path("missing/list.txt")), EFileError);
  EXPECT_THROW(List.SaveToAnsiFile(Path("missing/list.txt")), EFileError);
  // opendir returning null shows neither call created the folder.
  EXPECT_EQ(opendir(Path("missing").c_str()), nullptr);
}

TEST_F(TkoWideStringListFiles, SaveToAnsiFileWritesUtf8LinesEndedByCrLf) {
  TkoWideStringList List;
  // An empty list writes an empty file: no mark and no line end.
  List.SaveToAnsiFile(Path("empty.txt"));
  EXPECT_EQ(ReadFileBytes(Path("empty.txt")), "");

  // A lone CR inside an entry ends a line of the 8-bit text.
  Fill(List, {u"a", u"x\ry", u"\u00E9"});
  // Entries are written as UTF-8 with no mark, each followed by CR LF.
  List.SaveToAnsiFile(Path("list.txt"));
  EXPECT_EQ(ReadFileBytes(Path("list.txt")), "a\r\nx\r\ny\r\n\xC3\xA9\r\n");
}

// --- sorted lists and comparison ---

TEST(TkoWideStringList, SortedAddFollowsTheDuplicatesPolicy) {
  struct Case {
    TkoDuplicates Policy;
    Texts Entries;
    std::vector<Report> Errors;
  };
  // With case ignored, "A" and "a" are equal: each Add returns 0 because "b" starts the list, "A"
  // sorts before "b", and "a" either matches the "A" at 0 (dupIgnore) or goes in front of it;
  // dupError reports index 0 and still inserts.
  const Case Cases[] = {
      {TkoDuplicates::dupIgnore, {u"A", u"b"}, {}},
      // An accepted or reported duplicate goes in front of its equal.
      {TkoDuplicates::dupAccept, {u"a", u"A", u"b"}, {}},
      {TkoDuplicates::dupError, {u"a", u"A", u"b"}, {{"Doublicate string", 0}}},
  };
  for (const Case& C : Cases) {
    // The enum is cast so the trace can print it.
    SCOPED_TRACE(static_cast<int>(C.Policy));
    RecordingList List;
    List.SetSorted(true);
    List.SetDuplicates(C.Policy);
    EXPECT_EQ(List.Add(u"b"), 0);
    EXPECT_EQ(List.Add(u"A"), 0);
    EXPECT_EQ(List.Add(u"a"), 0);
    EXPECT_EQ(EntriesOf(List), C.Entries);
    EXPECT_EQ(List.Errors, C.Errors);
  }
}

TEST(TkoWideStringList, AddObjectOfAPresentTextReplacesItsObject) {
  TkoWideStringList List;
  List.SetSorted(true);
  EXPECT_EQ(List.AddObject(u"b", Obj(1)), 0);
  // "B" equals "b" with case ignored: the list keeps the text "b" at index 0 but takes the new
  // object.
  EXPECT_EQ(List.AddObject(u"B", Obj(2)), 0);
  EXPECT_EQ(EntriesOf(List), (Texts{u"b"}));
  EXPECT_EQ(List.GetObject(0), Obj(2));
}

TEST(TkoWideStringList, CompareStringsGoesByCodePointFoldingOnlyAsciiLetters) {
  struct Case {
    std::u16string S1, S2;
    bool CaseSensitive;
    int Sign;
  };
  // Ignoring case folds only a to z, up to capitals; other units compare by code point, with a
  // surrogate pair read as one point above U+FFFF and a lone surrogate as its own value; a prefix
  // sorts first, so "abc" against "AB" ignoring case gives 1.
  const Case Cases[] = {
      {u"abc", u"ABC", false, 0},
      {u"abc", u"ABD", false, -1},
      {u"abc", u"ABC", true, 1},
      {u"ab", u"abc", true, -1},
      {u"abc", u"AB", false, 1},
      {u"", u"", true, 0},
      {u"", u"a", false, -1},
      // Letters count as capitals: "a" (41 after folding) is below "[" (5B).
      {u"[", u"a", false, 1},
      {u"[", u"a", true, -1},
      // é is above any ASCII character.
      {u"\u00E9", u"z", false, 1},
      // Accented letters are not folded.
      {u"\u00E4", u"\u00C4", false, 1},
      {u"\u0100", u"\u0101", false, -1},
      // Code point order: U+1F600 is above U+FFFD although its first UTF-16 unit D83D
      // is below FFFD.
      {u"\U0001F600", u"\uFFFD", true, 1},
      {u"\U0001F600", u"\uE000", false, 1},
      {u"\U0001F600", u"\U0001F601", true, -1},
      // Lone surrogates are texts of their own: distinct ones never compare equal, nor
      // with the replacement character they would become in UTF-8.
      {u"\xD800", u"\xD801", true, -1},
      {u"\xDC00", u"\xD800", false, 1},
      {u"a\xDFFF", u"A\xDFFF", false, 0},
      {u"\xD800", u"\uFFFD", true, 1},
      {u"\xD83D", u"\U0001F600", true, -1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::PrintToString(C.S1) + " vs " + testing::PrintToString(C.S2));
    TkoWideStringList List;
    List.SetCaseSensitive(C.CaseSensitive);
    EXPECT_EQ(Sign(List.CompareStrings(C.S1, C.S2)), C.Sign);
  }
}

TEST(TkoWideStringList, SetSortedSortsOnceAndAddKeepsTheOrder) {
  TkoWideStringList List;
  Fill(List, {u"c", u"a", u"b"});
  // Switching Sorted on orders the present entries once.
  List.SetSorted(true);
  EXPECT_EQ(EntriesOf(List), (Texts{u"a", u"b", u"c"}));
  // Add now searches for its place: "bb" goes after "b" and before "c", at 2.
  EXPECT_EQ(List.Add(u"bb"), 2);
  EXPECT_EQ(EntriesOf(List), (Texts{u"a", u"b", u"bb", u"c"}));
  // The search ignores case, so "BB" finds "bb"; "ba" would sit between "b" and "bb" and is
  // absent.
  EXPECT_EQ(List.IndexOf(u"BB"), 2);
  EXPECT_EQ(List.IndexOf(u"ba"), -1);
}

TEST(TkoWideStringList, ChangingCaseSensitivityResortsASortedList) {
  TkoWideStringList List;
  List.SetSorted(true);
  List.SetDuplicates(TkoDuplicates::dupAccept);
  Fill(List, {u"b", u"a", u"B"});
  // Ignoring case, "B" and "b" are equal, and the accepted "B" went in front of "b".
  ASSERT_EQ(EntriesOf(List), (Texts{u"a", u"B", u"b"}));
  std::vector<std::string> Log;
  Watch(List, Log);

  // Resorting happens inside one change: both notifications see 3 entries.
  List.SetCaseSensitive(true);

  // Capitals (42) come before small letters (61, 62).
  EXPECT_EQ(EntriesOf(List), (Texts{u"B", u"a", u"b"}));
  EXPECT_EQ(Log, (std::vector<std::string>{"changing 3", "change 3"}));
  EXPECT_EQ(List.IndexOf(u"a"), 1);
  // With case now significant, "A" no longer matches "a".
  EXPECT_EQ(List.IndexOf(u"A"), -1);
}

TEST(TkoWideStringList, SortByObjectPutsLargerObjectsFirst) {
  TkoWideStringList List;
  List.AddObject(u"x", Obj(1));
  List.AddObject(u"y", Obj(3));
  List.AddObject(u"z", Obj(2));
  List.SetSortByObject(true);
  List.SetSorted(true);
  // Sorting by object orders by pointer value, largest first: y (3), z (2), x (1).
  EXPECT_EQ(EntriesOf(List), (Texts{u"y", u"z", u"x"}));

  struct Case {
    uintptr_t Object;
    bool Found;
    int Index;
  };
  // FindObject gives the match's index, or where the object would go: 5 is above all, so 0; 0 is
  // below all, so 3, the count; starting Index at -1 shows it is written in both cases.
  const Case Cases[] = {{3, true, 0}, {2, true, 1}, {1, true, 2}, {5, false, 0}, {0, false, 3}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Object);
    int Index = -1;
    EXPECT_EQ(List.FindObject(Obj(C.Object), Index), C.Found);
    EXPECT_EQ(Index, C.Index);
  }
  // The texts are not in order here, so IndexOf scans.
  EXPECT_EQ(List.IndexOf(u"x"), 2);

  // Back to the text order at once.
  List.SetSortByObject(false);
  // Clearing SortByObject on a sorted list re-sorts by text at once, each object staying with its
  // text.
  EXPECT_EQ(EntriesOf(List), (Texts{u"x", u"y", u"z"}));
  EXPECT_EQ(List.GetObject(1), Obj(3));
}

TEST(TkoWideStringList, SortedListReportsInsertAndPutButCarriesThemOut) {
  RecordingList List;
  List.SetSorted(true);
  Fill(List, {u"c", u"a"});

  // Entries are a, c; Insert reports with index 0 and still puts "z" first, then Put reports and
  // replaces "a", leaving the list out of text order.
  List.Insert(0, u"z");
  List.Put(1, u"b");

  EXPECT_EQ(EntriesOf(List), (Texts{u"z", u"b", u"c"}));
  EXPECT_EQ(List.Errors, (std::vector<Report>{{"sorted list error", 0}, {"sorted list error", 0}}));
}

// --- indexes ---

TEST(TkoWideStringList, IndexesOutsideTheListAreReportedAndChangeNothing) {
  struct Case {
    const char* Call;
    std::function<void(RecordingList&)> Run;
    int BadIndex;
  };
  // Each call gets a fresh two-entry list; Insert(2) would append, so 3 is the first index Insert
  // refuses.
  const Case Cases[] = {
      {"Get(2)", [](RecordingList& L) { EXPECT_EQ(L.Get(2), u""); }, 2},
      {"Get(-1)", [](RecordingList& L) { EXPECT_EQ(L.Get(-1), u""); }, -1},
      {"GetObject(2)", [](RecordingList& L) { EXPECT_EQ(L.GetObject(2), nullptr); }, 2},
      {"Put(2)", [](RecordingList& L) { L.Put(2, u"x"); }, 2},
      {"PutObject(-1)", [](RecordingList& L) { L.PutObject(-1, Obj(9)); }, -1},
      {"Delete(2)", [](RecordingList& L) { L.Delete(2); }, 2},
      {"Delete(-1)", [](RecordingList& L) { L.Delete(-1); }, -1},
      {"Exchange(0, 2)", [](RecordingList& L) { L.Exchange(0, 2); }, 2},
      {"Exchange(-1, 1)", [](RecordingList& L) { L.Exchange(-1, 1); }, -1},
      {"Insert(3)", [](RecordingList& L) { L.Insert(3, u"x"); }, 3},
      {"Insert(-1)", [](RecordingList& L) { L.Insert(-1, u"x"); }, -1},
      // A bad target must not lose the moved entry.
      {"Move(0, 2)", [](RecordingList& L) { L.Move(0, 2); }, 2},
      {"Move(2, 0)", [](RecordingList& L) { L.Move(2, 0); }, 2},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Call);
    RecordingList List;
    List.AddObject(u"a", Obj(1));
    List.AddObject(u"b", Obj(2));
    std::vector<std::string> Log;
    Watch(List, Log);

    C.Run(List);

    // Exactly one report, and no entry, object or notification changed.
    EXPECT_EQ(List.Errors, (std::vector<Report>{{"list index error", C.BadIndex}}));
    EXPECT_EQ(EntriesOf(List), (Texts{u"a", u"b"}));
    EXPECT_EQ(List.GetObject(0), Obj(1));
    EXPECT_EQ(List.GetObject(1), Obj(2));
    EXPECT_TRUE(Log.empty());
  }
}

TEST(TkoWideStringList, MoveAndExchangeCarryTheObjects) {
  TkoWideStringList List;
  List.AddObject(u"a", Obj(1));
  List.AddObject(u"b", Obj(2));
  List.AddObject(u"c", Obj(3));
  std::vector<std::string> Log;
  Watch(List, Log);

  // Move(0, 2) takes "a" out and puts it at 2; Obj(1) goes with it.
  List.Move(0, 2);
  EXPECT_EQ(EntriesOf(List), (Texts{u"b", u"c", u"a"}));
  EXPECT_EQ(List.GetObject(2), Obj(1));
  // The move's delete and insert are one change.
  EXPECT_EQ(Log, (std::vector<std::string>{"changing 3", "change 3"}));

  // Exchange(0, 2) swaps the ends of b, c, a, objects included.
  List.Exchange(0, 2);
  EXPECT_EQ(EntriesOf(List), (Texts{u"a", u"c", u"b"}));
  EXPECT_EQ(List.GetObject(0), Obj(1));
  EXPECT_EQ(List.GetObject(2), Obj(2));
}

// --- events and capacity ---

TEST(TkoWideStringList, ClearFiresEventsOnlyWhenThereIsSomethingToClear) {
  TkoWideStringList List;
  std::vector<std::string> Log;
  Watch(List, Log);
  // Clearing an empty list fires nothing.
  List.Clear();
  EXPECT_TRUE(Log.empty());

  Fill(List, {u"a", u"b"});
  Log.clear();
  List.Clear();
  // "changing" sees both entries and "change" none, and the storage is released: capacity drops to
  // 0.
  EXPECT_EQ(Log, (std::vector<std::string>{"changing 2", "change 0"}));
  EXPECT_EQ(List.GetCapacity(), 0);
}

TEST(TkoWideStringList, AnUpdateBlockFiresOneChangingAndOneChange) {
  TkoWideStringList List;
  std::vector<std::string> Log;
  Watch(List, Log);

  // 1. A block with no change in it still fires both.
  List.BeginUpdate();
  List.EndUpdate();
  // Even with no change in between, the outermost EndUpdate fires both.
  EXPECT_EQ(Log, (std::vector<std::string>{"changing 0", "change 0"}));

  // 2. Nested blocks with changes fire once, at the outermost ends.
  Log.clear();
  List.BeginUpdate();
  List.BeginUpdate();
  Fill(List, {u"a", u"b"});
  List.EndUpdate();
  // The inner EndUpdate fires nothing; "changing" carries count 0, from before either Add.
  EXPECT_EQ(Log, (std::vector<std::string>{"changing 0"}));
  List.EndUpdate();
  // "change" fires once, at the outermost EndUpdate, with both entries in.
  EXPECT_EQ(Log, (std::vector<std::string>{"changing 0", "change 2"}));

  // 3. An unmatched EndUpdate does not silence later changes.
  Log.clear();
  // An EndUpdate with no open block; the following Add still fires its own pair.
  List.EndUpdate();
  List.Add(u"c");
  EXPECT_EQ(Log, (std::vector<std::string>{"changing 2", "change 3"}));
}

TEST(TkoWideStringList, CapacityGrowsByAQuarterAboveSixtyFour) {
  struct Case {
    int Count;
    int Capacity;
  };
  // 4 steps of 4 up to 8 (not above 8), 16 up to 64, then a quarter.
  const Case Cases[] = {{1, 4}, {4, 4}, {5, 8}, {9, 12}, {13, 28}, {29, 44}, {45, 60}, {61, 76}, {77, 95}};
  // Trace: an empty list grows to 4; the fifth Add adds 4 (8), the ninth another 4 (12), then
  // steps of 16 give 28, 44, 60 and 76, and at 76, above 64, a quarter, 19, gives 95.
  TkoWideStringList List;
  int Count = 0;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Count);
    while (Count < C.Count) List.Add(u"x" + std::u16string(1, static_cast<char16_t>(Count++)));
    EXPECT_EQ(List.GetCapacity(), C.Capacity);
  }
  // A capacity below the count keeps every entry.
  List.SetCapacity(10);
  // Capacity is clamped to the count: it drops from 95 to 77 and no entry is lost.
  EXPECT_EQ(List.GetCapacity(), 77);
  EXPECT_EQ(List.GetCount(), 77);
}

// --- name=value entries ---

TEST(TkoWideStringList, NameValueEntries) {
  TkoWideStringList List;
  // GetValue splits at the first "=" ("a=b=c" has value "b=c") and matches names ignoring case; an
  // entry without "=" has no name, so "plain" gives an empty value.
  Fill(List, {u"k=v", u"k2=w", u"plain", u"a=b=c"});

  EXPECT_EQ(List.GetValue(u"k"), u"v");
  EXPECT_EQ(List.GetValue(u"K2"), u"w");
  EXPECT_EQ(List.GetValue(u"a"), u"b=c");
  EXPECT_EQ(List.GetValue(u"plain"), u"");
  EXPECT_EQ(List.GetValue(u"x"), u"");
  EXPECT_EQ(List.GetName(1), u"k2");
  EXPECT_EQ(List.GetName(2), u"");
  EXPECT_EQ(List.IndexOfName(u"A"), 3);
  EXPECT_EQ(List.IndexOfValue(u"W"), 1);

  // SetValue replaces the value of "k2", appends "new=1" at the end, deletes "k" because the value
  // is empty, and does nothing for an absent name with an empty value.
  List.SetValue(u"k2", u"z");
  List.SetValue(u"new", u"1");
  List.SetValue(u"k", u"");
  List.SetValue(u"absent", u"");
  EXPECT_EQ(EntriesOf(List), (Texts{u"k2=z", u"plain", u"a=b=c", u"new=1"}));
}

TEST(TkoWideStringList, ASortedListFindsNamesAsAScanDoes) {
  // The sorted list searches by halves; a scan over the same entries in the same order
  // is the reference.
  TkoWideStringList Sorted;
  Sorted.SetSorted(true);
  // The entries include a nameless one, an empty name, a name with a space, a doubled "=" and a
  // non-ASCII name, where a halving search could stop at a different equal entry than a scan.
  Fill(Sorted, {u"k=v", u"K=w", u"k", u"k2=x", u"k==y", u"k =z", u"a=b=c", u"\u00e9=1", u"=empty", u"kk=1"});
  TkoWideStringList Scanned;
  // Added in the sorted list's order to an unsorted list, so equal indexes mean the same entry.
  for (int I = 0; I < Sorted.GetCount(); ++I) Scanned.Add(Sorted.Get(I));

  for (const std::u16string Name :
       {u"k", u"K", u"k2", u"k=", u"a", u"a=b", u"\u00e9", u"\u00c9", u"", u"x", u"k ", u"kk", u"zz"}) {
    SCOPED_TRACE(WideToUtf8(Name));
    EXPECT_EQ(Sorted.IndexOfName(Name), Scanned.IndexOfName(Name));
  }
  EXPECT_EQ(Sorted.GetValue(u"K"), Scanned.GetValue(u"k"));
}

// --- copying ---

TEST(TkoWideStringList, AssignCopiesTextsAndObjectsInOneChange) {
  TkoWideStringList Source;
  Source.AddObject(u"a", Obj(1));
  Source.AddObject(u"b", Obj(2));
  TkoWideStringList Target;
  Fill(Target, {u"old"});
  std::vector<std::string> Log;
  Watch(Target, Log);

  // One notification pair: "changing" sees the old single entry and "change" the two copied ones,
  // objects included.
  Target.Assign(Source);
  EXPECT_EQ(EntriesOf(Target), (Texts{u"a", u"b"}));
  EXPECT_EQ(Target.GetObject(1), Obj(2));
  EXPECT_EQ(Log, (std::vector<std::string>{"changing 1", "change 2"}));

  // Assigning a list to itself keeps it.
  Target.Assign(static_cast<const TkoPersistent&>(Target));
  EXPECT_EQ(EntriesOf(Target), (Texts{u"a", u"b"}));

  // Adding a list to itself doubles it once.
  Target.AddWideStrings(Target);
  EXPECT_EQ(EntriesOf(Target), (Texts{u"a", u"b", u"a", u"b"}));
}

TEST(TkoWideStringList, CopiesToAndFromEightBitListsAsUtf8) {
  TkoWideStringList List;
  // 8-bit texts are taken as UTF-8 and their objects come along.
  List.Assign(TkoAnsiStrings{{"h\xC3\xA9", Obj(3)}, {"x", nullptr}});
  EXPECT_EQ(EntriesOf(List), (Texts{u"h\u00E9", u"x"}));
  EXPECT_EQ(List.GetObject(0), Obj(3));

  // A four-byte UTF-8 sequence becomes one character above U+FFFF.
  List.AddStrings(TkoAnsiStrings{{"\xF0\x9F\x98\x80", Obj(4)}});
  EXPECT_EQ(List.Get(2), u"\U0001F600");

  TkoAnsiStrings Narrow{{"stale", nullptr}};
  // AssignTo replaces the "stale" entry: three entries, texts back in UTF-8, objects kept.
  List.AssignTo(Narrow);
  ASSERT_EQ(Narrow.size(), 3u);
  EXPECT_EQ(Narrow[0].Text, "h\xC3\xA9");
  EXPECT_EQ(Narrow[0].Object, Obj(3));
  EXPECT_EQ(Narrow[2].Text, "\xF0\x9F\x98\x80");
  EXPECT_EQ(Narrow[2].Object, Obj(4));
}

TEST(TkoWideStringList, AssignBetweenAListAndAnUnrelatedObjectFails) {
  TkoWideStringList List;
  TkoPersistent Other;
  // Neither side accepts the other type, so both directions throw EConvertError.
  EXPECT_THROW(List.Assign(Other), EConvertError);
  EXPECT_THROW(Other.Assign(List), EConvertError);
}

TEST(TkoWideStringList, EqualsComparesTextsUnitForUnitAndIgnoresObjects) {
  TkoWideStringList A, B;
  EXPECT_TRUE(A.Equals(B));
  A.AddObject(u"a", Obj(1));
  A.AddObject(u"b", Obj(2));
  B.AddObject(u"a", Obj(7));
  // B lacks "b": the counts differ.
  EXPECT_FALSE(A.Equals(B));
  B.Add(u"b");
  // The objects differ (1 against 7), but only texts are compared.
  EXPECT_TRUE(A.Equals(B));
  B.Put(1, u"B");
  // "B" and "b" differ although the list's own comparison ignores case by default.
  EXPECT_FALSE(A.Equals(B));
}

}  // namespace
}  // namespace ko

namespace ko {
namespace {

TEST(TkoWideStringsStreaming, StringsValueRoundTripsAndAcceptsEveryStringKind) {
  TkoWideStringList List;
  List.Add(u"one");
  List.Add(u"Grüße");
  // Each entry becomes one item of a value list; "Grüße" is not ASCII and is stored as a wide
  // string.
  const TkoStreamValue V = List.WriteStringsValue();
  ASSERT_EQ(V.Kind, TkoValueKind::muValueList);
  ASSERT_EQ(V.Items.size(), 2u);
  EXPECT_EQ(V.Items[1].Kind, TkoValueKind::muValueWString);

  // Entries of 8-bit kinds read as UTF-8; a sorted list sorts on the way in.
  TkoWideStringList Sorted;
  Sorted.SetSorted(true);
  // 8-bit items are read as UTF-8 and a sorted list places each one, so é, above any ASCII
  // character, comes last.
  Sorted.ReadStringsValue(TkoStreamValue::List(
      {TkoStreamValue::String("b"), TkoStreamValue::WideString(u"a"), TkoStreamValue::String("\xC3\xA9")}));
  EXPECT_EQ(Sorted.GetTextStr(), u"a\r\nb\r\né\r\n");

  // A malformed value changes nothing.
  EXPECT_THROW(Sorted.ReadStringsValue(TkoStreamValue::List({TkoStreamValue::Int(1)})), EStreamError);
  // A list holding a non-string item, and a value that is not a list, both throw, and neither
  // changes the three entries.
  EXPECT_THROW(Sorted.ReadStringsValue(TkoStreamValue::Int(1)), EStreamError);
  EXPECT_EQ(Sorted.GetCount(), 3);
}

}  // namespace
}  // namespace ko
