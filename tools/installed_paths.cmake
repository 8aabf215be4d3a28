# Run by `cmake --install`: writes the manual pages and the guide book with
# the paths of this installation (the prefix is only known now), into
# STAGING_DIR, from where the install rules after this one copy them.
# In: SOURCE_DIR, STAGING_DIR, DOC_DIR, DATA_DIR, BOOKPACK, ENGINE.
foreach(kind doc data)
  string(TOUPPER "${kind}_DIR" given)
  if(IS_ABSOLUTE "${${given}}")
    set(${kind} "${${given}}")
  else()
    set(${kind} "${CMAKE_INSTALL_PREFIX}/${${given}}")
  endif()
endforeach()
file(MAKE_DIRECTORY "${STAGING_DIR}")

# The pages are written for the default prefix; they name this one.
foreach(page bookview.1 bookpack.1 runpick.1)
  file(READ "${SOURCE_DIR}/docs/man/${page}" text)
  string(REPLACE "/usr/local/share/doc/bookview" "${doc}" text "${text}")
  string(REPLACE "/usr/local/share/bookview" "${data}" text "${text}")
  file(WRITE "${STAGING_DIR}/${page}" "${text}")
endforeach()

file(READ "${SOURCE_DIR}/examples/guide.book" guide)
string(REPLACE "docs/book-format.md" "${doc}/book-format.md" guide "${guide}")
string(REPLACE "examples/sample.book" "${doc}/sample.book" guide "${guide}")
file(WRITE "${STAGING_DIR}/guide.book" "${guide}")
execute_process(COMMAND "${BOOKPACK}" --engine "${ENGINE}" -o "${STAGING_DIR}/bookview" "${STAGING_DIR}/guide.book"
                RESULT_VARIABLE packed)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "packing the installed guide book failed")
endif()
