// SPDX-License-Identifier: MIT
#include "tests/platform/window/spare_keys.h"

// Before Xlib, whose macros (None, Bool, ...) would clash with names in it.
#include "tests/platform/window/window_test_support.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>


namespace ko::window_test {

namespace {

Display* XDisplay() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

// Key codes with no symbol at all, lowest first.
std::vector<int> FreeKeyCodes() {
  Display* X = XDisplay();
  int Min = 0, Max = 0, PerCode = 0;
  XDisplayKeycodes(X, &Min, &Max);
  // The map is flat, PerCode symbols per key code: with Min 8 and PerCode 7, code 10's symbols are
  // entries 14 to 20.
  KeySym* Map = XGetKeyboardMapping(X, static_cast<KeyCode>(Min), Max - Min + 1, &PerCode);
  std::vector<int> Free;
  // A code counts as free only when every one of its symbols is NoSymbol; a null map yields no
  // free codes.
  for (int Code = Min; Map && Code <= Max; ++Code) {
    bool Empty = true;
    for (int I = 0; I < PerCode && Empty; ++I) Empty = Map[(Code - Min) * PerCode + I] == NoSymbol;
    if (Empty) Free.push_back(Code);
  }
  if (Map) XFree(Map);
  return Free;
}

void Bind(int Code, KeySym Symbol) {
  // The same symbol twice, so the key types it with or without Shift.
  KeySym Symbols[2] = {Symbol, Symbol};
  XChangeKeyboardMapping(XDisplay(), Code, 2, Symbols, 1);
  // Sends the change to the server now, so that GTK's keymap can catch up while the caller pumps.
  XSync(XDisplay(), False);
}

// GTK's keymap types Keyval with Code (or, with Keyval 0, Code types nothing).
bool KeymapHas(int Code, guint Keyval) {
  GdkKeymap* Keymap = gdk_keymap_get_for_display(gdk_display_get_default());
  guint* Keyvals = nullptr;
  gint Count = 0;
  bool Found = false;
  if (gdk_keymap_get_entries_for_keycode(Keymap, static_cast<guint>(Code), nullptr, &Keyvals, &Count)) {
    for (gint I = 0; I < Count && !Found; ++I) Found = Keyvals[I] == Keyval;
    g_free(Keyvals);
  }
  // With Keyval 0 this reports the code as unbound: none of its entries is 0, or it has none.
  return Keyval == 0 ? !Found || Count == 0 : Found;
}

}  // namespace

TSpareKeys::TSpareKeys(const std::vector<std::string>& Symbols) {
  const std::vector<int> Free = FreeKeyCodes();
  // Too few free codes leaves Ready_ false and nothing bound.
  if (Free.size() < Symbols.size()) return;
  std::vector<guint> Keyvals;
  for (std::size_t I = 0; I < Symbols.size(); ++I) {
    const KeySym Symbol = XStringToKeysym(Symbols[I].c_str());
    // An unknown name stops here; the codes already bound stay in KeyCodes_, so the destructor
    // still gives them back.
    if (Symbol == NoSymbol) return;
    KeyCodes_.push_back(Free[I]);
    // GDK's key values are X's key symbols.
    Keyvals.push_back(static_cast<guint>(Symbol));
    Bind(Free[I], Symbol);
  }
  Ready_ = PumpUntil([&] {
    for (std::size_t I = 0; I < KeyCodes_.size(); ++I)
      if (!KeymapHas(KeyCodes_[I], Keyvals[I])) return false;
    return true;
  });
}

TSpareKeys::~TSpareKeys() {
  // Binding NoSymbol makes each code free again for a later TSpareKeys.
  for (const int Code : KeyCodes_) Bind(Code, NoSymbol);
  PumpUntil([&] {
    for (const int Code : KeyCodes_)
      if (!KeymapHas(Code, 0)) return false;
    return true;
  });
}

}  // namespace ko::window_test
