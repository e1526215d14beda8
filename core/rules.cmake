# The rule classes: plain classes over the player record and the tuning table, tested without
# a scene. One list for the build (core/CMakeLists.txt gives them a target of their own that
# sees only what they may include) and for the include check (scripts/check_includes.cmake).
set(PAWNROLL_RULE_FILES economy reward_rolls tile_deal roll_target player_info_ranges landing)
# The records they work on, built with them.
set(PAWNROLL_RULE_RECORDS player_info config)
# Of engine/ and core/, what a rule file may include (besides platform/, shared/ and each
# other).
set(PAWNROLL_RULE_MAY_INCLUDE engine/log.h core/player_info.h core/config.h)
