# The desktop checks read the generated art and sounds.
add_dependencies(test_desktop pawnroll_assets)

# The same window checks under a virtual X server (the test binary picks offscreen otherwise).
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_test(NAME desktop_smoke_xvfb
           COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24"
                   $<TARGET_FILE:test_desktop> --gtest_filter=Smoke*:GameSmoke*)
  set(smoke_env "SDL_VIDEODRIVER=x11;SDL_AUDIODRIVER=dummy")
  if(PAWNROLL_SANITIZE)
    # Mesa's GL driver keeps allocations it never frees; the leak check is not about our code.
    list(APPEND smoke_env "ASAN_OPTIONS=detect_leaks=0")
  endif()
  set_tests_properties(desktop_smoke_xvfb PROPERTIES ENVIRONMENT "${smoke_env}"
                       LABELS desktop TIMEOUT 300)

  # Every screen a player meets, photographed; the pictures stay in the build tree
  # (build/<preset>/screens) for CI to keep.
  find_program(PYTHON3 python3)
  if(PYTHON3)
    add_test(NAME desktop_screens_xvfb
             COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24"
                     ${PYTHON3} ${CMAKE_SOURCE_DIR}/scripts/screens.py $<TARGET_FILE:pawnroll>
                     ${CMAKE_BINARY_DIR}/screens)
    set_tests_properties(desktop_screens_xvfb PROPERTIES ENVIRONMENT "${smoke_env}"
                         LABELS desktop TIMEOUT 300)
  endif()
endif()

add_test(NAME desktop_install
         COMMAND ${CMAKE_COMMAND} -DBIN=${CMAKE_BINARY_DIR} -DPREFIX=${CMAKE_BINARY_DIR}/install-check
                 -P ${CMAKE_CURRENT_LIST_DIR}/install_check.cmake)
set_tests_properties(desktop_install PROPERTIES LABELS desktop)

# What the headless binary loads, and a clear error without the window's binary.
add_test(NAME headless_libraries
         COMMAND ${CMAKE_COMMAND} -DPAWNROLL=$<TARGET_FILE:pawnroll>
                 -DWORK=${CMAKE_CURRENT_BINARY_DIR}/headless_libraries
                 -P ${CMAKE_CURRENT_LIST_DIR}/headless_libraries.cmake)
set_tests_properties(headless_libraries PROPERTIES LABELS desktop)
