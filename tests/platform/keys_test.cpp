// SPDX-License-Identifier: MIT
// GDK key values and modifiers as the library's key codes, shift states and typed text;
// cursor numbers as theme names. No display is needed.
#include "platform/keys.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include "platform/cursors.h"
#include "vector/host/scene/host_window.h"

namespace ko {
namespace {

TEST(KeysTest, KeyValuesBecomeTheLibrarysKeyCodes) {
  // Letters map to their upper-case codes whatever case the key value has. Shift+Tab's key value
  // maps to Tab's code. Keypad keys have codes of their own. Keys with no code, such as é or a
  // character outside the basic plane, map to 0.
  const std::pair<unsigned, uint16_t> Cases[] = {
      {GDK_KEY_a, 'A'},           {GDK_KEY_Z, 'Z'},     {GDK_KEY_7, '7'},     {GDK_KEY_Tab, 9},
      {GDK_KEY_ISO_Left_Tab, 9},  {GDK_KEY_Return, 13}, {GDK_KEY_Escape, 27}, {GDK_KEY_Left, 37},
      {GDK_KEY_Down, 40},         {GDK_KEY_Home, 36},   {GDK_KEY_End, 35},    {GDK_KEY_KP_Add, 107},
      {GDK_KEY_KP_Subtract, 109}, {GDK_KEY_Delete, 46}, {GDK_KEY_Menu, 93},   {GDK_KEY_F1, 112},
      {GDK_KEY_F12, 123},         {GDK_KEY_KP_3, 99},   {GDK_KEY_eacute, 0},  {0x101F600, 0},
  };
  for (const auto& [Keyval, Code] : Cases) EXPECT_EQ(KeyCodeFromKeyval(Keyval), Code) << Keyval;
}

TEST(KeysTest, ModifiersBecomeTheShiftState) {
  const TkoShiftState Shift = ShiftFromModifiers(GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_BUTTON1_MASK |
                                                 GDK_BUTTON3_MASK | GDK_SUPER_MASK);
  // Mouse buttons 1 and 3 become ssLeft and ssRight, and Super becomes ssMeta. With no modifiers
  // the result is the empty set.
  EXPECT_EQ(Shift, (TkoShiftState{TkoShift::ssShift, TkoShift::ssCtrl, TkoShift::ssAlt, TkoShift::ssLeft,
                                  TkoShift::ssRight, TkoShift::ssMeta}));
  EXPECT_EQ(ShiftFromModifiers(0), TkoShiftState{});
}

TEST(KeysTest, TypedTextKeepsCharactersOutsideTheBasicPlaneAndControlLetters) {
  // Typed text is UTF-8: é takes two bytes and the character outside the basic plane takes four.
  EXPECT_EQ(KeyPressText(GDK_KEY_eacute, 0), "\xC3\xA9");
  EXPECT_EQ(KeyPressText(0x101F600, 0), "\xF0\x9F\x98\x80");
  // Control with a letter gives that letter's control character: v, the 22nd letter, gives 0x16. A
  // key that types nothing, such as Left, gives an empty string.
  EXPECT_EQ(KeyPressText(GDK_KEY_v, GDK_CONTROL_MASK), "\x16");
  EXPECT_EQ(KeyPressText(GDK_KEY_Left, 0), "");
}

TEST(CursorsTest, CursorNumbersHaveThemeNames) {
  // Known cursor numbers give theme names. crDefault and unknown numbers give nullptr.
  EXPECT_STREQ(CursorName(crSizeNWSE), "nwse-resize");
  EXPECT_STREQ(CursorName(-21), "pointer");
  EXPECT_EQ(CursorName(crDefault), nullptr);
  EXPECT_EQ(CursorName(-999), nullptr);
}

}  // namespace
}  // namespace ko
