// SPDX-License-Identifier: MIT
#include "vector/core/objects/object_refs.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "vector/core/base/errors.h"
#include "vector/core/objects/library_context.h"

namespace ko {
namespace {

// Only a UTF-16 string variant gives text; any other alternative gives an empty string, which
// neither prefix test matches.
std::string VariantText(const TkoVariant& V) {
  const auto* Text = std::get_if<std::u16string>(&V);
  return Text ? WideToUtf8(*Text) : std::string();
}

bool StartsWith(const std::string& Text, std::string_view Prefix) { return Text.rfind(Prefix, 0) == 0; }

// The whole of Digits must parse: empty text, a trailing non-digit (as in "12x") or a value beyond
// uint32_t throws EConvertError.
uint32_t ParseNumber(std::string_view Digits, int Base) {
  uint32_t N = 0;
  const auto R = std::from_chars(Digits.data(), Digits.data() + Digits.size(), N, Base);
  if (Digits.empty() || R.ec != std::errc() || R.ptr != Digits.data() + Digits.size())
    throw EConvertError("'" + std::string(Digits) + "' is not a valid reference number");
  return N;
}

// Drops the handles of freed objects once the registry has doubled since the last
// sweep, so it stays proportional to the live objects that have a handle.
void SweepObjectRefs(TkoLibraryContext& Context) {
  // After a sweep the threshold becomes twice the live count, at least 64: 100 live handles put
  // the next sweep at 200.
  if (Context.ObjectRefs.size() < Context.ObjectRefsSweepAt) return;
  std::erase_if(Context.ObjectRefs, [](const auto& Entry) { return !Entry.second; });
  std::erase_if(Context.ObjectRefHandles,
                [&](const auto& Entry) { return !Context.ObjectRefs.contains(Entry.second); });
  Context.ObjectRefsSweepAt = std::max<size_t>(64, 2 * Context.ObjectRefs.size());
}

}  // namespace

bool IsObjectRefText(const TkoVariant& V) { return StartsWith(VariantText(V), "muobj"); }

// nullptr always gives handle 0; an object keeps its handle while the registry entry still points
// at it.
TkoVariant ObjectRefToText(TkoPersistent* Object) {
  if (!Object) return Utf8ToWide("muobj0");
  TkoLibraryContext& Context = LibraryContext();
  uint32_t Handle = 0;
  if (const auto It = Context.ObjectRefHandles.find(Object); It != Context.ObjectRefHandles.end()) {
    // An entry whose object died (its address reused since) is stale: make a new one.
    if (const auto Ref = Context.ObjectRefs.find(It->second); Ref != Context.ObjectRefs.end() && Ref->second == Object)
      Handle = It->second;
  }
  if (!Handle) {
    SweepObjectRefs(Context);
    Handle = Context.NextObjectRef++;
    Context.ObjectRefs[Handle] = TkoWeakPtr<TkoPersistent>(Object);
    Context.ObjectRefHandles[Object] = Handle;
  }
  return Utf8ToWide("muobj" + std::to_string(Handle));
}

TkoPersistent* ObjectRefFromText(const TkoVariant& V) {
  const std::string Text = VariantText(V);
  if (!StartsWith(Text, "muobj")) return nullptr;
  // At most ten digits after the prefix are parsed, as many as any uint32_t has. An unknown handle
  // gives nullptr.
  const uint32_t Handle = ParseNumber(std::string_view(Text).substr(5, 10), 10);
  const auto& Refs = LibraryContext().ObjectRefs;
  const auto It = Refs.find(Handle);
  return It == Refs.end() ? nullptr : It->second.get();
}

bool IsMethodRefText(const TkoVariant& V) { return StartsWith(VariantText(V), "mumet"); }

// Every call appends the method, even one stored before; its handle is its 1-based place in the
// list. The third method stored gives "mumet" followed by 00000003 and eight zeros, 21 characters
// plus the terminator.
TkoVariant MethodRefToText(const std::any& Method) {
  auto& Methods = LibraryContext().MethodRefs;
  Methods.push_back(Method);
  // Handle first (where the data pointer stood), then zeros (where the code pointer stood).
  char Text[22];
  std::snprintf(Text, sizeof Text, "mumet%08X%08X", static_cast<unsigned>(Methods.size()), 0u);
  return Utf8ToWide(Text);
}

std::any MethodRefFromText(const TkoVariant& V) {
  const std::string Text = VariantText(V);
  if (!StartsWith(Text, "mumet")) return {};
  const uint32_t Handle = ParseNumber(std::string_view(Text).substr(5, 8), 16);
  // The second field is parsed only to check that it is valid hex; its value is not used.
  ParseNumber(std::string_view(Text).substr(13, 8), 16);
  const auto& Methods = LibraryContext().MethodRefs;
  // Handle 0, or one past the list, gives an empty std::any.
  return Handle >= 1 && Handle <= Methods.size() ? Methods[Handle - 1] : std::any();
}

}  // namespace ko
