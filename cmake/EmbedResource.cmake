# Writes the bytes of IN as a C++ array: cmake -DIN=file -DOUT=file.cpp -DSYMBOL=Name -P EmbedResource.cmake
# The array is ko::embedded::SYMBOL with its size in ko::embedded::SYMBOLSize.
file(READ "${IN}" Hex HEX)
string(LENGTH "${Hex}" HexLength)
if(HexLength EQUAL 0)
  message(FATAL_ERROR "${IN} is empty")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," Bytes "${Hex}")
# Sixteen bytes a line keep the generated file readable in a debugger.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n  " Bytes "${Bytes}")
get_filename_component(InName "${IN}" NAME)
file(WRITE "${OUT}.tmp"
  "// Generated at build time from ${InName}; do not edit.\n"
  "#include <cstddef>\n\n"
  "namespace ko::embedded {\n"
  "extern const unsigned char ${SYMBOL}[] = {\n  ${Bytes}\n};\n"
  "extern const std::size_t ${SYMBOL}Size = sizeof(${SYMBOL});\n"
  "}  // namespace ko::embedded\n")
file(RENAME "${OUT}.tmp" "${OUT}")
