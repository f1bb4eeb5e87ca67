# Writes a C++ source that holds the text of every resource script, so the program carries
# its templates and needs no file at run time. Run at configure time by CMakeLists.txt with
# EMBED_ROOT (the resources folder), EMBED_FILES (paths below it) and EMBED_OUTPUT.
set(body "// Generated from the resource scripts in resources/; edit those, not this file.\n")
string(APPEND body "#include \"resources/embedded.h\"\n\nconst ResourceScript kEmbeddedScripts[] = {\n")
set(count 0)
foreach(file IN LISTS EMBED_FILES)
  file(READ "${EMBED_ROOT}/${file}" text)
  string(FIND "${text}" ")OSTRELRC\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} holds the text that ends an embedded script")
  endif()
  string(APPEND body "    {\"${file}\", R\"OSTRELRC(${text})OSTRELRC\"},\n")
  math(EXPR count "${count} + 1")
endforeach()
string(APPEND body "};\nconst std::size_t kEmbeddedScriptCount = ${count};\n")
file(WRITE "${EMBED_OUTPUT}.new" "${body}")
configure_file("${EMBED_OUTPUT}.new" "${EMBED_OUTPUT}" COPYONLY)
