# zentaro_compiled_stream(<symbol> <text stream> <out var>): compiles a text component
# stream in resources/ to its binary form with streamconv and embeds the bytes as
# ko::embedded::<symbol> (size in <symbol>Size). <out var> receives the generated source
# to add to a target.
function(zentaro_compiled_stream Symbol TextFile OutVar)
  get_filename_component(Base ${TextFile} NAME_WE)
  set(Bin ${CMAKE_CURRENT_BINARY_DIR}/${Base}.bin)
  set(Cpp ${CMAKE_CURRENT_BINARY_DIR}/${Base}_data.cpp)
  add_custom_command(
    OUTPUT ${Bin}
    COMMAND streamconv --to-binary ${TextFile} ${Bin}
    DEPENDS streamconv ${TextFile}
    COMMENT "Compiling ${Base}"
    VERBATIM)
  add_custom_command(
    OUTPUT ${Cpp}
    COMMAND ${CMAKE_COMMAND} -DIN=${Bin} -DOUT=${Cpp} -DSYMBOL=${Symbol} -P ${PROJECT_SOURCE_DIR}/cmake/EmbedResource.cmake
    DEPENDS ${Bin} ${PROJECT_SOURCE_DIR}/cmake/EmbedResource.cmake
    VERBATIM)
  set(${OutVar} ${Cpp} PARENT_SCOPE)
endfunction()
