# The board's fixture builds on the game core's.
target_sources(test_board PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../core/core_fixture.cpp)
