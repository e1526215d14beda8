# The autoplay test also runs the pawnroll binary itself (its command line, --runs).
add_dependencies(test_e2e pawnroll)
target_compile_definitions(test_e2e PRIVATE PAWNROLL_EXE="$<TARGET_FILE:pawnroll>")
# The man page is built from the help, commands and all.
if(TARGET pawnroll_man)
  add_test(NAME man_page COMMAND sh -c "grep -q 'Subcommands' \"$0\" && grep -q 'EXIT STATUS' \"$0\""
                                  ${CMAKE_BINARY_DIR}/app/pawnroll.1)
  set_tests_properties(man_page PROPERTIES LABELS e2e)
endif()
# Recorded sessions (tests/e2e/sessions), replayed headless: a change of the game's behaviour
# shows as a divergence naming the frame and the part of the state. After a deliberate
# change, `bash scripts/record-sessions.sh` records them anew.
file(GLOB session_tapes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/sessions/*.pawnrec)
foreach(tape ${session_tapes})
  get_filename_component(name ${tape} NAME_WE)
  add_test(NAME session_${name} COMMAND pawnroll --replay ${tape} --headless)
  set_tests_properties(session_${name} PROPERTIES LABELS e2e
                       PASS_REGULAR_EXPRESSION "matched the recording")
endforeach()
