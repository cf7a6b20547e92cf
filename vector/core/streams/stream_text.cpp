// SPDX-License-Identifier: MIT
#include "vector/core/streams/stream_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <initializer_list>

#include "vector/core/base/unicode.h"
#include "vector/core/streams/stream_binary.h"

namespace ko {

using K = TkoValueKind;
using Code = TkoStreamErrorCode;

namespace {

// Identifiers start with an ASCII letter or underscore; IsIdentChar adds digits and '.', so a
// dotted path such as "Font.Name" lexes as one identifier.
bool IsIdentStart(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; }
bool IsIdentChar(char C) { return IsIdentStart(C) || (C >= '0' && C <= '9') || C == '.'; }

// Compares with SameText, the same test the reader's IsWord uses, so a reserved word is refused by
// the writer in whatever letter case the reader would also take it.
bool IsOneOf(std::string_view S, std::initializer_list<std::string_view> Words) {
  return std::any_of(Words.begin(), Words.end(), [&](std::string_view W) { return SameText(S, W); });
}

// Words that the reader takes as structure where a property name may stand, and as
// values where an identifier value may stand.
const std::initializer_list<std::string_view> kStructureWords = {"object", "inherited", "inline", "end", "item"};
// An identifier value spelled like one of these would read back as a boolean or nil, so the writer
// refuses it.
const std::initializer_list<std::string_view> kValueWords = {"True", "False", "nil"};

// --- writer ---

class TextWriter : public TkoStreamSink {
 public:
  // Level_ is incremented after it is read, so the head is indented at the outer level while this
  // component's properties, written at Level_, sit one level deeper. "object" is written only when
  // neither flag word is, because the reader takes any mix of the three words as the start of a
  // component.
  void BeginComponent(TkoStreamComponentHead&& C) override {
    const int Level = Level_++;
    Indent(Level);
    if (C.Flags & muFilerInherited) Out_ += "inherited ";
    if (C.Flags & muFilerInline) Out_ += "inline ";
    if (!(C.Flags & (muFilerInherited | muFilerInline))) Out_ += "object ";
    if (!C.Name.empty()) {
      Out_ += CheckedName(C.Name, "component name");
      Out_ += ": ";
    }
    Out_ += CheckedName(C.ClassName, "class name");
    // The child position is written as "[n]" after the class name, where the reader looks for it.
    if (C.Flags & muFilerChildPos) Out_ += " [" + std::to_string(C.Position.Integer) + "]";
    EndLine();
  }

  // After BeginComponent, Level_ is one deeper than the open component's head, which is the indent
  // its properties need.
  void Property(TkoStreamProperty&& P) override { Property(P, Level_); }

  // Decrementing first puts "end" at the same indent as the head it closes.
  void EndComponent() override {
    Indent(--Level_);
    Out_ += "end";
    EndLine();
  }

  std::string Take() { return std::move(Out_); }

 private:
  // A name passes only if it would lex back as a single identifier and is not one of Reserved; an
  // empty name always fails. It returns its argument so callers can append it directly.
  static const std::string& CheckedName(const std::string& Name, const char* What,
                                        std::initializer_list<std::string_view> Reserved = {}) {
    const bool Valid = !Name.empty() && IsIdentStart(Name[0]) && std::all_of(Name.begin(), Name.end(), IsIdentChar) &&
                       !IsOneOf(Name, Reserved);
    if (!Valid)
      throw EStreamError(Code::BadValue, std::string("Cannot write as text: ") + What + " " + QuotedExcerpt(Name), -1,
                         0);
    return Name;
  }

  void Indent(int Level) { Out_.append(static_cast<size_t>(Level) * 2, ' '); }
  void EndLine() { Out_ += "\r\n"; }

  void Property(const TkoStreamProperty& P, int Level) {
    Indent(Level);
    // At component level the reader treats object, inherited, inline and end as structure, and
    // inside a collection item "item" matters, so none of these can be written as a property name.
    Out_ += CheckedName(P.Name, "property name", kStructureWords);
    Out_ += " = ";
    Value(P.Value, Level);
    EndLine();
  }

  // Writes a value starting at the current position; multi-line values put their
  // inner lines one level deeper than Level and their closing mark at Level.
  void Value(const TkoStreamValue& V, int Level) {
    // Every integer kind is written as plain decimal; the reader then picks the kind from the
    // value, so the original kind is not kept.
    switch (V.Kind) {
      case K::muValueInt8:
      case K::muValueInt16:
      case K::muValueInt32:
      case K::muValueInt64:
        Out_ += std::to_string(V.Integer);
        break;
      case K::muValueExtended:
        Out_ += ExtendedToText(V.Extended);
        break;
      // A Single is widened and written like an Extended, so it reads back as Extended.
      case K::muValueSingle:
        Out_ += ExtendedToText(TkoExtended::FromDouble(V.Single));
        break;
      case K::muValueString:
      case K::muValueLString:
      case K::muValueUTF8String:
      case K::muValueWString:
        // All four string kinds go through their UTF-16 text, so the reader chooses the string
        // kind again from the content.
        QuotedString(V.Text());
        break;
      case K::muValueIdent:
        Out_ += CheckedName(V.Bytes, "identifier", kValueWords);
        break;
      case K::muValueFalse:
        Out_ += "False";
        break;
      case K::muValueTrue:
        Out_ += "True";
        break;
      case K::muValueNil:
        Out_ += "nil";
        break;
      case K::muValueNull:
        // Null has no spelling in the text form, so writing it is an error rather than a silent
        // loss.
        throw EStreamError(Code::BadValue, "Cannot write as text: a null value", -1, 0);
      case K::muValueSet:
        Out_ += '[';
        for (size_t I = 0; I < V.Members.size(); ++I) {
          if (I) Out_ += ", ";
          // Set members are checked with no reserved words; the reader takes any identifier inside
          // "[...]" as a member.
          Out_ += CheckedName(V.Members[I], "set member");
        }
        Out_ += ']';
        break;
      case K::muValueList:
        // An empty list stays on one line as "()". Otherwise each item gets its own line at Level
        // + 1 and ")" returns to Level.
        if (V.Items.empty()) {
          Out_ += "()";
          break;
        }
        Out_ += '(';
        EndLine();
        for (const TkoStreamValue& Item : V.Items) {
          Indent(Level + 1);
          Value(Item, Level + 1);
          EndLine();
        }
        Indent(Level);
        Out_ += ')';
        break;
      case K::muValueBinary:
        Binary(V.Bytes, Level);
        break;
      // Each item starts on a new line, and the last "end" is followed directly by ">". At Level
      // 1, one item holding X = 1 gives "<", "    item", "      X = 1", "    end>"; an empty
      // collection is "<>".
      case K::muValueCollection:
        Out_ += '<';
        for (const TkoStreamCollectionItem& Item : V.Collection) {
          EndLine();
          Indent(Level + 1);
          Out_ += "item";
          // An Order of kind Null means the item has no "[n]".
          if (Item.Order.Kind != K::muValueNull) Out_ += " [" + std::to_string(Item.Order.Integer) + "]";
          EndLine();
          for (const TkoStreamProperty& P : Item.Properties) Property(P, Level + 2);
          Indent(Level + 1);
          Out_ += "end";
        }
        Out_ += '>';
        break;
    }
  }

  // Bytes are written as uppercase hex pairs, 32 bytes (64 digits) per line at Level + 1, with "}"
  // back at Level.
  void Binary(const std::string& Bytes, int Level) {
    static const char Hex[] = "0123456789ABCDEF";
    if (Bytes.empty()) {
      Out_ += "{}";
      return;
    }
    Out_ += '{';
    for (size_t I = 0; I < Bytes.size(); ++I) {
      // This also fires for byte 0, so the data always begins on the line after "{".
      if (I % 32 == 0) {
        EndLine();
        Indent(Level + 1);
      }
      const auto B = static_cast<uint8_t>(Bytes[I]);
      Out_ += Hex[B >> 4];
      Out_ += Hex[B & 15];
    }
    EndLine();
    Indent(Level);
    Out_ += '}';
  }

  // Printable ASCII stands inside quotes; every other unit is "#" and its code.
  void QuotedString(const std::u16string& S) {
    // An empty string still needs a token, and the quoted form of nothing is "''".
    if (S.empty()) {
      Out_ += "''";
      return;
    }
    // Quotes open and close as the run switches between printable and coded units. For "A", LF,
    // "B" this gives 'A'#10'B'. A quote inside a run is doubled, and UTF-16 surrogate halves are
    // written as separate codes.
    bool InQuotes = false;
    for (char16_t U : S) {
      const bool Printable = U >= 32 && U < 127;
      if (Printable != InQuotes) {
        Out_ += '\'';
        InQuotes = Printable;
      }
      if (!Printable) {
        Out_ += '#' + std::to_string(static_cast<unsigned>(U));
      } else {
        if (U == u'\'') Out_ += '\'';
        Out_ += static_cast<char>(U);
      }
    }
    // Closes the run left open when the string ends on a printable unit.
    if (InQuotes) Out_ += '\'';
  }

  std::string Out_;
  int Level_ = 0;  // components open
};

// --- reader ---

enum class Tok { End, Ident, Integer, Float, String, Symbol };

// Text keeps the source spelling for identifiers, numbers and symbols; string tokens leave it
// empty and carry their decoded units in Units. Line is the line where the token starts.
struct Token {
  Tok Kind = Tok::End;
  std::string Text;      // identifier, number or symbol
  std::u16string Units;  // string
  int Line = 1;
};

// A recursive-descent parser with one token of lookahead in Cur_. The constructor reads the first
// token, so Cur_ is always valid. Each record goes to Sink as soon as it is parsed, so no tree is
// built here.
class TextReader {
 public:
  TextReader(std::string_view Text, TkoStreamSink& Sink) : Src_(Text), Sink_(Sink) { Next(); }

  // Unlike the binary reader, which ignores bytes after the root, anything after the root's "end"
  // is an error here.
  void Root() {
    Component();
    if (Cur_.Kind != Tok::End) Fail(Code::BadValue, "text after the final \"end\"");
  }

 private:
  // Without an explicit line the error points at the current token. The lexer passes Line_ because
  // it fails while it is still building the token.
  [[noreturn]] void Fail(TkoStreamErrorCode ErrorCode, const std::string& What, int Line = 0) const {
    const int At = Line ? Line : Cur_.Line;
    throw EStreamError(ErrorCode, "Line " + std::to_string(At) + ": " + What, -1, At);
  }

  // A string token has no Text to quote, so it is described only by its kind.
  std::string Describe() const {
    switch (Cur_.Kind) {
      case Tok::End:
        return "the end of the text";
      case Tok::String:
        return "a string";
      default:
        return QuotedExcerpt(Cur_.Text);
    }
  }

  [[noreturn]] void Expected(const std::string& What) const {
    Fail(Code::BadSyntax, "expected " + What + ", found " + Describe());
  }

  // A symbol token's Text is always exactly one character.
  bool IsSymbol(char C) const { return Cur_.Kind == Tok::Symbol && Cur_.Text[0] == C; }
  bool IsWord(std::string_view W) const { return Cur_.Kind == Tok::Ident && SameText(Cur_.Text, W); }

  void ExpectSymbol(char C) {
    if (!IsSymbol(C)) Expected(std::string("\"") + C + "\"");
    Next();
  }

  std::string ExpectIdent(const char* What) {
    if (Cur_.Kind != Tok::Ident) Expected(What);
    // The text is moved out before Next replaces Cur_.
    std::string S = std::move(Cur_.Text);
    Next();
    return S;
  }

  TkoStreamValue ExpectInteger() {
    if (Cur_.Kind != Tok::Integer) Expected("an integer");
    TkoStreamValue V = IntegerValue();
    Next();
    return V;
  }

  // A '$' number is parsed unsigned and then reinterpreted, so "$FFFFFFFFFFFFFFFF" gives -1. A
  // leading '+' is skipped because from_chars does not accept it. The whole spelling must be
  // consumed, and overflow in either base fails.
  TkoStreamValue IntegerValue() const {
    const std::string& T = Cur_.Text;
    int64_t V = 0;
    std::from_chars_result R;
    if (T[0] == '$') {
      uint64_t U = 0;
      R = std::from_chars(T.data() + 1, T.data() + T.size(), U, 16);
      V = static_cast<int64_t>(U);  // "$FFFFFFFF…" names the bit pattern
    } else {
      R = std::from_chars(T.data() + (T[0] == '+'), T.data() + T.size(), V);
    }
    if (R.ec != std::errc() || R.ptr != T.data() + T.size())
      Fail(Code::BadValue, "integer out of range: " + QuotedExcerpt(T));
    return TkoStreamValue::Int(V);
  }

  // Components, lists and collections each add one level against kMaxStreamNesting, and the
  // destructor gives the level back when the parse unwinds.
  struct DepthGuard {
    explicit DepthGuard(TextReader& R) : Reader(R) {
      if (++Reader.Depth_ > kMaxStreamNesting) Reader.Fail(Code::TooDeep, "nesting too deep");
    }
    ~DepthGuard() { --Reader.Depth_; }
    TextReader& Reader;
  };

  // The loop takes any sequence of object, inherited and inline, with at least one word required;
  // "object" adds no flag. For example, "inherited inline Foo: TBar [2]" sets Inherited, Inline
  // and ChildPos.
  void Component() {
    DepthGuard Guard(*this);
    TkoStreamComponentHead C;
    bool Keyword = false;
    while (true) {
      if (IsWord("object")) {
      } else if (IsWord("inherited")) {
        C.Flags |= muFilerInherited;
      } else if (IsWord("inline")) {
        C.Flags |= muFilerInline;
      } else {
        break;
      }
      Keyword = true;
      Next();
    }
    if (!Keyword) Expected("\"object\"");
    std::string First = ExpectIdent("a class name");
    // A single identifier is the class name and leaves Name empty; "Name: Class" sets both.
    if (IsSymbol(':')) {
      Next();
      C.Name = std::move(First);
      C.ClassName = ExpectIdent("a class name");
    } else {
      C.ClassName = std::move(First);
    }
    if (IsSymbol('[')) {
      Next();
      C.Flags |= muFilerChildPos;
      C.Position = ExpectInteger();
      ExpectSymbol(']');
    }
    // Lengths are checked only after the whole head has parsed, so the head's syntax errors are
    // reported first.
    CheckShort(C.ClassName, "class name");
    CheckShort(C.Name, "component name");
    // The head is sent before the body, so the sink sees the head, then properties, then children,
    // then EndComponent.
    Sink_.BeginComponent(std::move(C));
    bool InChildren = false;
    // At the end of the text the current token is End, which is not an identifier, so the loop
    // stops through Expected instead of running on.
    while (!IsWord("end")) {
      // Any of the three component words starts a child, which is why the writer never emits them
      // as property names.
      if (IsWord("object") || IsWord("inherited") || IsWord("inline")) {
        Component();
        InChildren = true;
      } else if (Cur_.Kind == Tok::Ident) {
        // Records put the properties before the children; text must too.
        if (InChildren) Expected("an object or \"end\"");
        Sink_.Property(Property());
      } else {
        Expected("a property, an object or \"end\"");
      }
    }
    // "end" is consumed before EndComponent so the next token is ready when the caller resumes.
    Next();
    Sink_.EndComponent();
  }

  void CheckShort(const std::string& S, const char* What) const {
    if (S.size() > 255) Fail(Code::BadValue, std::string(What) + " longer than 255 characters");
  }

  TkoStreamProperty Property() {
    TkoStreamProperty P;
    P.Name = ExpectIdent("a property name");
    CheckShort(P.Name, "property name");
    ExpectSymbol('=');
    P.Value = Value();
    return P;
  }

  // Integers, floats, strings and words are handled by token kind. Symbol tokens fall through to
  // the bracketed forms after the switch.
  TkoStreamValue Value() {
    switch (Cur_.Kind) {
      case Tok::Integer: {
        TkoStreamValue V = IntegerValue();
        Next();
        return V;
      }
      // The '%' hex form, which the lexer marks Float, goes to TextToExtended whole, like a
      // decimal float.
      case Tok::Float: {
        TkoExtended E;
        if (!TextToExtended(Cur_.Text, E))
          Fail(Code::BadValue, "malformed or out-of-range number: " + QuotedExcerpt(Cur_.Text));
        Next();
        return TkoStreamValue::Float(E);
      }
      // A string made only of ASCII units becomes a narrow String, and any other becomes a
      // WideString.
      case Tok::String: {
        std::u16string Units = std::move(Cur_.Units);
        Next();
        if (std::all_of(Units.begin(), Units.end(), [](char16_t U) { return U < 128; }))
          return TkoStreamValue::String(WideToUtf8(Units));
        return TkoStreamValue::WideString(std::move(Units));
      }
      // IsWord ignores case, so "true" reads as a boolean, not as an identifier.
      case Tok::Ident: {
        TkoStreamValue V;
        if (IsWord("True"))
          V = TkoStreamValue::Boolean(true);
        else if (IsWord("False"))
          V = TkoStreamValue::Boolean(false);
        else if (IsWord("nil"))
          V = TkoStreamValue::Nil();
        else {
          CheckShort(Cur_.Text, "identifier");
          V = TkoStreamValue::Ident(Cur_.Text);
        }
        Next();
        return V;
      }
      case Tok::Symbol:
        break;
      case Tok::End:
        Expected("a value");
    }
    const char Open = Cur_.Text[0];
    // Members are comma-separated identifiers. "[]" is empty, while a leading or trailing comma
    // fails: in "[A,]" the comma is taken and ExpectIdent then meets "]".
    if (Open == '[') {
      Next();
      std::vector<std::string> Members;
      while (!IsSymbol(']')) {
        if (!Members.empty()) ExpectSymbol(',');
        Members.push_back(ExpectIdent("a set member"));
        CheckShort(Members.back(), "set member");
      }
      Next();
      return TkoStreamValue::Set(std::move(Members));
    }
    // List items have no separators, and each list adds a nesting level.
    if (Open == '(') {
      DepthGuard Guard(*this);
      Next();
      std::vector<TkoStreamValue> Items;
      while (!IsSymbol(')')) Items.push_back(Value());
      Next();
      return TkoStreamValue::List(std::move(Items));
    }
    // A run of hex digits would not lex as one token, so BinaryData reads the raw characters
    // itself.
    if (Open == '{') return TkoStreamValue::Binary(BinaryData());
    if (Open == '<') {
      DepthGuard Guard(*this);
      Next();
      TkoStreamValue V;
      V.Kind = K::muValueCollection;
      while (!IsSymbol('>')) {
        if (!IsWord("item")) Expected("\"item\" or \">\"");
        Next();
        TkoStreamCollectionItem Item;
        // An item's "[n]" order is optional, and Order stays Null without it.
        if (IsSymbol('[')) {
          Next();
          Item.Order = ExpectInteger();
          ExpectSymbol(']');
        }
        while (!IsWord("end")) {
          if (Cur_.Kind != Tok::Ident) Expected("a property or \"end\"");
          Item.Properties.push_back(Property());
        }
        Next();
        V.Collection.push_back(std::move(Item));
      }
      Next();
      return V;
    }
    // Reached by symbols such as "=", ")" or "," where a value should start.
    Expected("a value");
  }

  // Hexadecimal digits up to "}" (the current token is "{"); whitespace between them is free.
  std::string BinaryData() {
    const int StartLine = Cur_.Line;
    std::string Bytes;
    int High = -1;
    while (true) {
      // A missing "}" is reported at the line of "{", not at the end of the text.
      if (Pos_ >= Src_.size()) Fail(Code::Truncated, "binary data without \"}\"", StartLine);
      const char C = Src_[Pos_++];
      if (C == '}') break;
      if (C == '\n') {
        ++Line_;
        continue;
      }
      if (C == ' ' || C == '\t' || C == '\r') continue;
      int D;
      if (C >= '0' && C <= '9')
        D = C - '0';
      else if (C >= 'A' && C <= 'F')
        D = C - 'A' + 10;
      else if (C >= 'a' && C <= 'f')
        D = C - 'a' + 10;
      else
        Fail(Code::BadSyntax, "binary data holds a character that is no hexadecimal digit", Line_);
      // Digits pair up across whitespace, so "{0A 1B}" gives 0x0A, 0x1B, while "{0A 1}" leaves
      // High set and fails below.
      if (High < 0) {
        High = D;
      } else {
        Bytes.push_back(static_cast<char>(High * 16 + D));
        High = -1;
      }
    }
    if (High >= 0) Fail(Code::BadSyntax, "binary data has an odd number of digits", Line_);
    Next();
    return Bytes;
  }

  // --- lexer ---

  void SkipBlanks() {
    // Only blanks, tabs, CR and LF are skipped; each LF advances the line count.
    while (Pos_ < Src_.size()) {
      const char C = Src_[Pos_];
      if (C == '\n')
        ++Line_;
      else if (C != ' ' && C != '\t' && C != '\r')
        return;
      ++Pos_;
    }
  }

  // Bounds-checked, so it can look one character past a sign at the end of the text.
  bool Digit(size_t At) const { return At < Src_.size() && Src_[At] >= '0' && Src_[At] <= '9'; }

  void Next() {
    SkipBlanks();
    Cur_ = Token{};
    Cur_.Line = Line_;
    if (Pos_ >= Src_.size()) return;
    const size_t Start = Pos_;
    const char C = Src_[Pos_];
    if (IsIdentStart(C)) {
      while (Pos_ < Src_.size() && IsIdentChar(Src_[Pos_])) ++Pos_;
      Cur_.Kind = Tok::Ident;
    } else if (Digit(Pos_) || ((C == '-' || C == '+') && (Digit(Pos_ + 1) || Src_.substr(Pos_ + 1, 1) == "."))) {
      Cur_.Kind = Tok::Integer;
      ++Pos_;
      // Digits, ".", and "e" or "E" with an optional sign are all gathered, so the spelling is
      // checked only later, by TextToExtended.
      while (Pos_ < Src_.size()) {
        const char D = Src_[Pos_];
        if (D >= '0' && D <= '9') {
          ++Pos_;
        } else if (D == '.' || D == 'e' || D == 'E') {
          Cur_.Kind = Tok::Float;
          ++Pos_;
          if ((D == 'e' || D == 'E') && Pos_ < Src_.size() && (Src_[Pos_] == '-' || Src_[Pos_] == '+')) ++Pos_;
        } else {
          break;
        }
      }
    } else if (C == '$' || C == '%') {
      // "$" gives a hex integer and "%" a hex float; both need at least one hex digit.
      Cur_.Kind = C == '$' ? Tok::Integer : Tok::Float;
      ++Pos_;
      while (Pos_ < Src_.size() && std::isxdigit(static_cast<unsigned char>(Src_[Pos_]))) ++Pos_;
      if (Pos_ == Start + 1) Fail(Code::BadSyntax, std::string("\"") + C + "\" without hexadecimal digits", Line_);
    } else if (C == '\'' || C == '#') {
      // StringToken fills Units and returns before Text is set.
      Cur_.Kind = Tok::String;
      StringToken();
      return;
    } else if (std::string_view("=:[](){}<>,").find(C) != std::string_view::npos) {
      Cur_.Kind = Tok::Symbol;
      ++Pos_;
    } else {
      Fail(Code::BadSyntax, "unexpected character " + QuotedExcerpt(std::string_view(&C, 1)), Line_);
    }
    Cur_.Text = std::string(Src_.substr(Start, Pos_ - Start));
  }

  // Quoted runs and #codes, possibly joined across lines by "+".
  void StringToken() {
    while (true) {
      if (Pos_ < Src_.size() && Src_[Pos_] == '\'') {
        std::string Run;
        ++Pos_;
        while (true) {
          // A quoted run cannot cross a line end; only "+" joins runs on different lines.
          if (Pos_ >= Src_.size() || Src_[Pos_] == '\n' || Src_[Pos_] == '\r')
            Fail(Code::BadSyntax, "string without its closing quote", Line_);
          if (Src_[Pos_] == '\'') {
            // A doubled quote becomes one quote in the run, and a single quote closes it.
            if (Src_.substr(Pos_, 2) != "''") break;
            ++Pos_;
          }
          Run += Src_[Pos_++];
        }
        ++Pos_;
        // Each quoted run is UTF-8 in the source and is decoded to UTF-16 units.
        Cur_.Units += Utf8ToWide(Run);
      } else if (Pos_ < Src_.size() && Src_[Pos_] == '#') {
        ++Pos_;
        // "#$hex" reads the code in base 16, and plain "#" reads it in decimal.
        const int Base = (Pos_ < Src_.size() && Src_[Pos_] == '$') ? (++Pos_, 16) : 10;
        uint32_t Code32 = 0;
        const auto R = std::from_chars(Src_.data() + Pos_, Src_.data() + Src_.size(), Code32, Base);
        // Overflow of uint32_t, a missing digit, or a code above 0x10FFFF all fail.
        if (R.ptr == Src_.data() + Pos_ || R.ec != std::errc() || Code32 > 0x10FFFF)
          Fail(Code::BadSyntax, "\"#\" without a character code", Line_);
        Pos_ = static_cast<size_t>(R.ptr - Src_.data());
        // Codes beyond the BMP become a surrogate pair. For #128512 (0x1F600), 0xF600 gives 0xD83D
        // and 0xDE00. Smaller codes, including lone surrogate halves from the writer, are appended
        // as single units.
        if (Code32 >= 0x10000) {
          Code32 -= 0x10000;
          Cur_.Units += static_cast<char16_t>(0xD800 + (Code32 >> 10));
          Cur_.Units += static_cast<char16_t>(0xDC00 + (Code32 & 0x3FF));
        } else {
          Cur_.Units += static_cast<char16_t>(Code32);
        }
      } else {
        // "'abc' +" followed by the next part on a later line continues the string.
        const size_t Save = Pos_;
        // Position and line are restored when no continuation follows, so the blanks are skipped
        // again by the next Next without counting their line ends twice.
        const int SaveLine = Line_;
        SkipBlanks();
        if (Pos_ < Src_.size() && Src_[Pos_] == '+') {
          ++Pos_;
          SkipBlanks();
          // A "+" continues the string only when a quote or "#" follows it.
          if (Pos_ < Src_.size() && (Src_[Pos_] == '\'' || Src_[Pos_] == '#')) continue;
        }
        Pos_ = Save;
        Line_ = SaveLine;
        return;
      }
    }
  }

  std::string_view Src_;
  TkoStreamSink& Sink_;
  size_t Pos_ = 0;
  int Line_ = 1;
  int Depth_ = 0;
  Token Cur_;
};

}  // namespace

std::string WriteTextComponentStream(const TkoStreamComponent& Root) {
  TextWriter W;
  // The tree is replayed into the writer as sink records, so the text comes out through the same
  // path as the converters use.
  SendComponentRecords(Root, W);
  return W.Take();
}

void ReadTextComponentStream(std::string_view Text, TkoStreamSink& Sink) {
  // A UTF-8 byte-order mark in front of a hand-edited file is not part of the text.
  if (Text.substr(0, 3) == "\xEF\xBB\xBF") Text.remove_prefix(3);
  // The constructor reads the first token, so lexing errors at the start surface here.
  TextReader(Text, Sink).Root();
}

TkoStreamComponent ReadTextComponentStream(std::string_view Text) {
  // The builder collects the records into a tree, which Take hands back once the root has ended.
  TkoStreamTreeBuilder Tree;
  ReadTextComponentStream(Text, Tree);
  return Tree.Take();
}

std::string ObjectBinaryToText(std::string_view Binary) {
  TextWriter W;
  // The binary reader feeds the text writer record by record, so no tree is built.
  ReadBinaryComponentStream(Binary, W);
  return W.Take();
}

std::string ObjectTextToBinary(std::string_view Text) {
  TkoBinaryWriter W;
  // The signature is written first because reading the text only sends records; if reading throws,
  // the partial output is discarded with W.
  W.WriteSignature();
  ReadTextComponentStream(Text, W);
  return W.Take();
}

}  // namespace ko
