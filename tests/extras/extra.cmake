# The main-scene fixture of the panel tests serves these tests too.
target_sources(test_${name} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../panels_game/panels_fixture.cpp)
