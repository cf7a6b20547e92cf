// SPDX-License-Identifier: MIT
#include "platform/keys.h"

#include <gdk/gdk.h>

namespace ko {

namespace {

// One GDK key value and the code it gives; several key values may share one code.
struct TKeyPair {
  unsigned Keyval;
  uint16_t Code;
};

// The table is searched in order and the first match wins. Keypad navigation keys and ISO_Left_Tab
// give the same codes as their main-keyboard keys, while the two Super keys give different codes.
constexpr TKeyPair KeyTable[] = {
    {GDK_KEY_BackSpace, 8},     {GDK_KEY_Tab, 9},          {GDK_KEY_ISO_Left_Tab, 9},  {GDK_KEY_Return, 13},
    {GDK_KEY_KP_Enter, 13},     {GDK_KEY_Shift_L, 16},     {GDK_KEY_Shift_R, 16},      {GDK_KEY_Control_L, 17},
    {GDK_KEY_Control_R, 17},    {GDK_KEY_Alt_L, 18},       {GDK_KEY_Alt_R, 18},        {GDK_KEY_Pause, 19},
    {GDK_KEY_Caps_Lock, 20},    {GDK_KEY_Escape, 27},      {GDK_KEY_space, 32},        {GDK_KEY_Page_Up, 33},
    {GDK_KEY_KP_Page_Up, 33},   {GDK_KEY_Page_Down, 34},   {GDK_KEY_KP_Page_Down, 34}, {GDK_KEY_End, 35},
    {GDK_KEY_KP_End, 35},       {GDK_KEY_Home, 36},        {GDK_KEY_KP_Home, 36},      {GDK_KEY_Left, 37},
    {GDK_KEY_KP_Left, 37},      {GDK_KEY_Up, 38},          {GDK_KEY_KP_Up, 38},        {GDK_KEY_Right, 39},
    {GDK_KEY_KP_Right, 39},     {GDK_KEY_Down, 40},        {GDK_KEY_KP_Down, 40},      {GDK_KEY_Insert, 45},
    {GDK_KEY_KP_Insert, 45},    {GDK_KEY_Delete, 46},      {GDK_KEY_KP_Delete, 46},    {GDK_KEY_Super_L, 91},
    {GDK_KEY_Super_R, 92},      {GDK_KEY_Menu, 93},        {GDK_KEY_KP_Multiply, 106}, {GDK_KEY_KP_Add, 107},
    {GDK_KEY_KP_Subtract, 109}, {GDK_KEY_KP_Decimal, 110}, {GDK_KEY_KP_Divide, 111},   {GDK_KEY_Num_Lock, 144},
    {GDK_KEY_Scroll_Lock, 145},
};

}  // namespace

uint16_t KeyCodeFromKeyval(unsigned Keyval) {
  // Lower-case letters give the upper-case code: GDK_KEY_c gives 'A' + 2, that is 'C'. GDK's
  // upper-case letters and digits already have their ASCII values, which are kept as the codes.
  if (Keyval >= GDK_KEY_a && Keyval <= GDK_KEY_z) return static_cast<uint16_t>('A' + (Keyval - GDK_KEY_a));
  if (Keyval >= GDK_KEY_A && Keyval <= GDK_KEY_Z) return static_cast<uint16_t>(Keyval);
  if (Keyval >= GDK_KEY_0 && Keyval <= GDK_KEY_9) return static_cast<uint16_t>(Keyval);
  // Keypad digits and function keys are offsets from a base: GDK_KEY_KP_3 gives 96 + 3 = 99, and
  // GDK_KEY_F5 gives 112 + 4 = 116.
  if (Keyval >= GDK_KEY_KP_0 && Keyval <= GDK_KEY_KP_9) return static_cast<uint16_t>(96 + (Keyval - GDK_KEY_KP_0));
  if (Keyval >= GDK_KEY_F1 && Keyval <= GDK_KEY_F24) return static_cast<uint16_t>(112 + (Keyval - GDK_KEY_F1));
  for (const TKeyPair& Pair : KeyTable)
    if (Pair.Keyval == Keyval) return Pair.Code;
  // Keys outside these ranges and missing from the table give 0.
  return 0;
}

TkoShiftState ShiftFromModifiers(unsigned State) {
  TkoShiftState Shift;
  if (State & GDK_SHIFT_MASK) Shift.Include(TkoShift::ssShift);
  if (State & GDK_CONTROL_MASK) Shift.Include(TkoShift::ssCtrl);
  if (State & GDK_MOD1_MASK) Shift.Include(TkoShift::ssAlt);
  if (State & GDK_BUTTON1_MASK) Shift.Include(TkoShift::ssLeft);
  if (State & GDK_BUTTON3_MASK) Shift.Include(TkoShift::ssRight);
  if (State & GDK_BUTTON2_MASK) Shift.Include(TkoShift::ssMiddle);
  // Super and Meta both map to ssMeta.
  if (State & (GDK_SUPER_MASK | GDK_META_MASK)) Shift.Include(TkoShift::ssMeta);
  return Shift;
}

std::string KeyPressText(unsigned Keyval, unsigned State) {
  gunichar Character = gdk_keyval_to_unicode(Keyval);
  if (Character == 0) return {};
  // Only ASCII letters become control codes. Ctrl+Shift+C has keyval 'C', which is lowered to 'c'
  // and gives 3. A non-ASCII letter keeps its own character.
  if ((State & GDK_CONTROL_MASK) && g_unichar_isalpha(Character) && Character < 128)
    Character = g_unichar_tolower(Character) - 'a' + 1;
  // Eight zeroed bytes hold any sequence g_unichar_to_utf8 writes. The string takes exactly Length
  // bytes, without a terminator.
  char Bytes[8] = {};
  const int Length = g_unichar_to_utf8(Character, Bytes);
  return std::string(Bytes, static_cast<size_t>(Length));
}

}  // namespace ko
