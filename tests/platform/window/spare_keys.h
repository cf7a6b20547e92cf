// SPDX-License-Identifier: MIT
// Key symbols no key of the keyboard has, bound to spare key codes for as long as a
// TSpareKeys lives. xdotool would bind such a symbol for each key it sends and put the key
// back at once, and under load GTK can read the key after it was put back and see nothing;
// bound beforehand, and only once GTK's keymap shows them, they type surely.
#pragma once

#include <string>
#include <vector>

namespace ko::window_test {

class TSpareKeys {
 public:
  // Binds each of the symbols (X key symbol names: "udiaeresis", "dead_acute", "U65E5")
  // and waits until GTK sees them all.
  explicit TSpareKeys(const std::vector<std::string>& Symbols);
  // Gives the key codes back and waits until GTK sees that too.
  ~TSpareKeys();
  TSpareKeys(const TSpareKeys&) = delete;
  TSpareKeys& operator=(const TSpareKeys&) = delete;
  // Every character is bound and GTK's keymap has it.
  bool Ready() const { return Ready_; }

 private:
  std::vector<int> KeyCodes_;
  bool Ready_ = false;
};

}  // namespace ko::window_test
