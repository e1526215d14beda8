# The board's fixture builds on the game core's.
target_sources(test_core_board PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../core_fixture.cpp)
