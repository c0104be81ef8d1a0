# Builds the exported boundary from one list of export names (one per line,
# '#' starts a comment). From that list come:
#   - the thin entries: each export is a tail jump through its own slot, so
#     any signature passes through with its arguments and result untouched;
#   - the slots (<name>_arraddr), private read-only data filled at link time
#     with the address of the implementation q9_<name>;
#   - the linker version script that exports exactly the listed names;
#   - optionally a header that renames <name> to q9_<name>, so the internal
#     code defines and calls the implementations under the public prototypes.
# Names given as DIRECT are exported but answered by a function of that very
# name (no slot).
#
# pxl_entry_table(<prefix> LIST <file> [DIRECT <names>...] [RENAME_HEADER <file>])
# sets <prefix>_SOURCES and <prefix>_MAP in the caller's scope.
function(pxl_entry_table prefix)
  cmake_parse_arguments(ET "" "LIST;RENAME_HEADER" "DIRECT" ${ARGN})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ET_LIST})
  file(STRINGS ${ET_LIST} lines)
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*$" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    if(NOT line MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      message(FATAL_ERROR "${ET_LIST}: not an export name: '${line}'")
    endif()
    if(line IN_LIST names)
      message(FATAL_ERROR "${ET_LIST}: '${line}' is listed twice")
    endif()
    list(APPEND names ${line})
  endforeach()

  set(outdir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(entries "# Generated from ${ET_LIST}; do not edit.\n")
  string(APPEND entries "\t.text\n")
  set(slots "\t.section .data.rel.ro,\"aw\"\n\t.p2align 3\n")
  set(map "{\n  global:\n")
  set(renames "/* Generated from the export list; do not edit. */\n#pragma once\n")
  foreach(name IN LISTS names)
    string(APPEND map "    ${name};\n")
    if(name IN_LIST ET_DIRECT)
      continue()
    endif()
    string(APPEND entries
      "\t.globl ${name}\n\t.type ${name}, @function\n\t.p2align 4\n"
      "${name}:\n\tjmp *${name}_arraddr(%rip)\n\t.size ${name}, .-${name}\n")
    string(APPEND slots
      "\t.type ${name}_arraddr, @object\n\t.size ${name}_arraddr, 8\n"
      "${name}_arraddr:\n\t.quad q9_${name}\n")
    string(APPEND renames "#define ${name} q9_${name}\n")
  endforeach()
  string(APPEND map "  local:\n    *;\n};\n")
  string(APPEND entries "${slots}\t.section .note.GNU-stack,\"\",@progbits\n")

  file(CONFIGURE OUTPUT ${outdir}/${prefix}_entries.S CONTENT "${entries}" @ONLY)
  file(CONFIGURE OUTPUT ${outdir}/${prefix}.map CONTENT "${map}" @ONLY)
  if(ET_RENAME_HEADER)
    file(CONFIGURE OUTPUT ${ET_RENAME_HEADER} CONTENT "${renames}" @ONLY)
  endif()
  set(${prefix}_SOURCES ${outdir}/${prefix}_entries.S PARENT_SCOPE)
  set(${prefix}_MAP ${outdir}/${prefix}.map PARENT_SCOPE)
  set(${prefix}_NAMES ${names} PARENT_SCOPE)
endfunction()
