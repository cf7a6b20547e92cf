// SPDX-License-Identifier: MIT
// Starting GTK: the display opens without GDK's OpenGL, which nothing here draws through
// and whose probing of GLX made the start slow, and the environment is left as it was.
#include <glib.h>
#include <gtest/gtest.h>
#include <link.h>

#include <string>

#include "platform/application.h"

namespace ko {
namespace {

bool LibraryLoaded(const std::string& Part) {
  std::string Wanted = Part;
  return dl_iterate_phdr(
             [](dl_phdr_info* Info, size_t, void* Data) {
               return Info->dlpi_name &&
                              std::string(Info->dlpi_name).find(*static_cast<std::string*>(Data)) != std::string::npos
                          ? 1
                          : 0;
             },
             &Wanted) != 0;
}

TEST(GtkStartTest, OpensTheDisplayWithoutLoadingGlx) {
  ASSERT_FALSE(LibraryLoaded("libGLX"));
  if (!TkoApplication::DisplayAvailable()) GTEST_SKIP() << "no X display";
  EXPECT_FALSE(LibraryLoaded("libGLX"));
  EXPECT_EQ(g_getenv("GDK_GL"), nullptr);
}

}  // namespace
}  // namespace ko
