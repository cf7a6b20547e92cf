# Flags every target of the project shares: warnings on, exact float semantics,
# the optional sanitizer build that CI runs once, and LLVM's linker where it is installed
# (it links the test programs several times faster than the default one).
add_library(zentaro_options INTERFACE)
target_compile_options(zentaro_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  # A precompiled header made with other flags is skipped in silence otherwise.
  -Winvalid-pch
  # Single-precision results must not change with the compiler's contraction choices.
  -ffp-contract=off)
# GCC 12 warns of an overlapping copy inside libstdc++'s `"text" + std::string&&` once it
# inlines it at -O3 (GCC bug 105651, mended in GCC 13), and through the same inlining of a
# copy past its bounds (-Wstringop-overflow, -Wstringop-overread, -Warray-bounds): false
# alarms at such concatenations of the Release build. The other builds, CI's among them,
# keep the warnings.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(zentaro_options INTERFACE
    "$<$<CONFIG:Release>:-Wno-restrict;-Wno-stringop-overflow;-Wno-stringop-overread;-Wno-array-bounds>")
endif()
if(ZENTARO_SANITIZE)
  # -Og: the sanitizers check the same code, which at -O2 took twice as long to compile;
  # -g1 keeps the line tables that their reports print.
  target_compile_options(zentaro_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -Og -g1)
  target_link_options(zentaro_options INTERFACE -fsanitize=address,undefined)
  target_sources(zentaro_options INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${CMAKE_CURRENT_LIST_DIR}/sanitizer_options.cpp>)
endif()
if(ZENTARO_FUZZ)
  # Coverage instrumentation for everything the fuzz targets reach, not just their own
  # files; the targets themselves link libFuzzer's main.
  target_compile_options(zentaro_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(zentaro_options INTERFACE -fsanitize=address,undefined)
endif()

# Optimised test builds keep their asserts: CMake's RelWithDebInfo defines NDEBUG, which
# would silence every assert in the very builds that the tests run. Release (the program
# that scripts/run builds) keeps NDEBUG.
string(REGEX REPLACE "(^| )[-/]DNDEBUG( |$)" " " CMAKE_C_FLAGS_RELWITHDEBINFO "${CMAKE_C_FLAGS_RELWITHDEBINFO}")
string(REGEX REPLACE "(^| )[-/]DNDEBUG( |$)" " " CMAKE_CXX_FLAGS_RELWITHDEBINFO "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")

include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld ZENTARO_HAS_LLD)
if(ZENTARO_HAS_LLD)
  target_link_options(zentaro_options INTERFACE -fuse-ld=lld)
endif()
