# The autoplay test also runs the pawnroll binary itself (its command line, --runs).
add_dependencies(test_e2e pawnroll)
target_compile_definitions(test_e2e PRIVATE PAWNROLL_EXE="$<TARGET_FILE:pawnroll>")
