// SPDX-License-Identifier: MIT
// Stands in for a compositing manager on the test's X screen: owns the screen's
// compositing selection, which is all GTK asks before it offers per-pixel alpha. The X
// server then shows such windows itself, without blending them, so a screenshot cannot
// show the desktop through them; the input shape works as with a real one.
#pragma once

namespace ko::window_test {

class TCompositingManager {
 public:
  // Waits until GTK sees it; Running() tells whether it did.
  TCompositingManager();
  // Gives the selection up and waits until GTK sees that too.
  ~TCompositingManager();
  TCompositingManager(const TCompositingManager&) = delete;
  TCompositingManager& operator=(const TCompositingManager&) = delete;
  bool Running() const;

 private:
  void* Display_ = nullptr;  // a second connection of its own, as another program has
};

}  // namespace ko::window_test
