# The include check on a small planted tree: it passes the ladder's own arrows and fails on an
# upward include in either form, on a scene include in a rule file, and on a platform
# implementation named outside app/ and tools/. The rule files' build
# view is tried too: a rule header compiles through it, a scene header is not found.
# Run as cmake -DROOT=<source dir> -DWORK=<scratch dir> -DCXX=<compiler> -DRULES_VIEW=<dir> -P ...
cmake_minimum_required(VERSION 3.25)
foreach(var ROOT WORK CXX RULES_VIEW)
  if(NOT ${var})
    message(FATAL_ERROR "pass -D${var}=...")
  endif()
endforeach()
set(failures 0)

# A case's verdict: it passed or was refused as expected, saying `expect_text` if one is given.
function(judge name expect_ok rc out expect_text)
  if(expect_ok AND NOT rc EQUAL 0)
    message("FAIL ${name}: refused what it should pass:\n${out}")
  elseif(NOT expect_ok AND rc EQUAL 0)
    message("FAIL ${name}: passed what it should refuse:\n${out}")
  elseif(expect_text AND NOT out MATCHES "${expect_text}")
    message("FAIL ${name}: the output does not say \"${expect_text}\":\n${out}")
  else()
    message("ok ${name}")
    return()
  endif()
  math(EXPR failures "${failures} + 1")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# One planted tree per case: a file per folder that includes only what the ladder allows,
# plus the case's own file.
function(check_case name expect_ok planted_file planted_line expect_text)
  set(tree ${WORK}/${name})
  file(REMOVE_RECURSE ${tree})
  file(COPY ${ROOT}/core/rules.cmake DESTINATION ${tree}/core)
  file(WRITE ${tree}/core/game_manager.cpp "#include \"core/ports/panel_port.h\"\n#include <engine/scene.h>\n#include <vector>\n")
  file(WRITE ${tree}/core/economy.cpp "#include \"core/economy.h\"\n#include \"core/player_info.h\"\n#include \"platform/pure/random.h\"\n")
  file(WRITE ${tree}/fx/audio_manager.cpp "#include \"core/game_manager.h\"\n")
  file(WRITE ${tree}/ads/ads.cpp "#include \"core/game_manager.h\"\n#include <fx/audio_manager.h>\n")
  file(WRITE ${tree}/panels/panel_jackpot.cpp "#include \"ads/ads.h\"\n#include \"fx/coin_shower.h\"\n")
  file(WRITE ${tree}/content/main_scene.cpp "#include \"panels/panel_manager.h\"\n")
  if(planted_file)
    file(APPEND ${tree}/${planted_file} "${planted_line}\n")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${ROOT}/scripts/check_includes.cmake
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  judge(${name} ${expect_ok} "${rc}" "${out}" "${expect_text}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

check_case(ladder ON "" "" "include layers: checked")
check_case(core_includes_panels_angle OFF core/game_manager.cpp "#include <panels/panel_manager.h>"
           "core/game_manager.cpp: #include <panels/panel_manager.h>: core/ may include only")
check_case(core_includes_fx_quoted OFF core/game_manager.cpp "#include \"fx/audio_manager.h\""
           "core/ may include only")
check_case(core_includes_ads OFF core/game_manager.cpp "#include <ads/attribution_logger.h>"
           "core/ may include only")
check_case(fx_includes_panels OFF fx/audio_manager.cpp "#include \"panels/panel_manager.h\""
           "fx/ may include only")
check_case(fx_includes_content_angle OFF fx/audio_manager.cpp "#include <content/content.h>"
           "fx/ may include only")
check_case(ads_includes_panels OFF ads/ads.cpp "#include \"panels/panel_manager.h\""
           "ads/ may include only")
check_case(rule_includes_engine_scene OFF core/economy.cpp "#include \"engine/scene.h\""
           "core/economy.cpp: #include \"engine/scene.h\": a rule file includes no scene header")
check_case(rule_includes_game_manager_angle OFF core/economy.h "#include <core/game_manager.h>"
           "a rule file includes no scene header")
check_case(new_rule_includes_panels OFF core/landing.cpp "#include <panels/panel_manager.h>"
           "core/ may include only")
# platform/'s rooms: only app/ and tools/ pick an implementation.
check_case(app_picks_a_double ON app/game_runner.cpp "#include \"platform/doubles/mixer_silent.h\""
           "include layers: checked")
check_case(engine_includes_a_double OFF engine/scene.cpp "#include \"platform/doubles/mixer_silent.h\""
           "engine/scene.cpp: #include \"platform/doubles/mixer_silent.h\": this file may include of platform/ only the top and pure/")
check_case(core_includes_desktop_angle OFF core/game_manager.cpp "#include <platform/desktop/event_store.h>"
           "may include of platform/ only the top and pure/")
check_case(pure_includes_desktop OFF platform/pure/random.cpp "#include \"platform/desktop/cpus.h\""
           "may include of platform/ only the top and pure/")
check_case(interface_includes_double OFF platform/clock.h "#include \"platform/doubles/local_clock_fake.h\""
           "may include of platform/ only the top and pure/")
check_case(double_includes_desktop OFF platform/doubles/mixer_silent.cpp "#include \"platform/desktop/sdl/mixer_sdl.h\""
           "only the top and pure/, doubles/")
check_case(desktop_includes_web OFF platform/desktop/cpus.cpp "#include <platform/web/http_client_fetch.h>"
           "only the top and pure/, doubles/, desktop/")
check_case(system_header_passes ON core/economy.cpp "#include <gtest/gtest.h>" "include layers: checked")

# The rules' build view: what a rule file may include is there, the scene is not.
function(compile_case name expect_ok line)
  set(file ${WORK}/view_${name}.cpp)
  file(WRITE ${file} "${line}\n")
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${RULES_VIEW} ${file}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  judge(view_${name} ${expect_ok} "${rc}" "${out}" "")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

compile_case(rules ON "#include \"core/economy.h\"\n#include \"core/config.h\"\n#include \"core/landing.h\"\n#include \"engine/log.h\"")
compile_case(game_manager OFF "#include \"core/game_manager.h\"")
compile_case(save_manager OFF "#include \"core/save_manager.h\"")
compile_case(engine_scene OFF "#include \"engine/scene.h\"")
compile_case(panels OFF "#include \"panels/panel_manager.h\"")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} planted include case(s) went the wrong way")
endif()
message("include check: every planted upward, scene or platform-implementation include was "
        "refused, the ladder passed")
