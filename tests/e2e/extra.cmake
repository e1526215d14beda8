# The autoplay test also runs the pawnroll binary itself (its command line, --runs).
add_dependencies(test_e2e pawnroll)
target_compile_definitions(test_e2e PRIVATE PAWNROLL_EXE="$<TARGET_FILE:pawnroll>")
# The man page is built from the help, commands and all.
if(TARGET pawnroll_man)
  add_test(NAME man_page COMMAND sh -c "grep -q 'Subcommands' \"$0\" && grep -q 'EXIT STATUS' \"$0\""
                                  ${CMAKE_BINARY_DIR}/app/pawnroll.1)
  set_tests_properties(man_page PROPERTIES LABELS e2e)
endif()
