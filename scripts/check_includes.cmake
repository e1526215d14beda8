# Keeps the layers' arrows pointing down: each folder may include only the folders listed for
# it (docs/architecture.md draws them). Run as cmake -DROOT=<source dir> -P check_includes.cmake.
# The game's folders are a ladder, core < fx < ads < panels < content: the rules reach the
# folders above them only through the ports in core/ports/. Both include forms are read: "x/y.h", and <x/y.h> where x is one of
# our folders (any other <x/y.h> is a system or third-party header).
cmake_minimum_required(VERSION 3.25)
set(ours platform engine shared core panels ads fx content app tools tests)
set(game shared core fx ads panels)
set(allowed_platform platform)
set(allowed_engine engine platform)
set(allowed_shared shared)
set(allowed_core core engine platform shared)
set(allowed_fx fx core engine platform shared)
set(allowed_ads ads fx core engine platform shared)
set(allowed_panels panels ads fx core engine platform shared)
set(allowed_content content ${game} engine platform)
set(allowed_app app content ${game} engine platform)
set(allowed_tools tools app content ${game} engine platform)

# platform/'s rooms (docs/architecture.md, "The platform's rooms"): what the game calls is on
# top of platform/ and in pure/; an implementation (desktop/, doubles/, web/) is picked by
# app/, tools/ and tests/ only. Inside platform/ the top and pure/ name no implementation,
# doubles/ no real one, and desktop/ nothing of the browser's.
set(rooms_top top)
set(rooms_doubles top doubles)
set(rooms_desktop top doubles desktop)
set(rooms_web top doubles desktop web)
set(rooms_app top doubles desktop web)
set(rooms_tools ${rooms_app})
# The die's prediction steps Bullet itself, the same on every target.
set(room_exceptions core/die_physics.h:platform/desktop/physics_bullet.h)

if(NOT ROOT)
  message(FATAL_ERROR "pass -DROOT=<source dir>")
endif()

# The rule classes (and the save record's ranges) are tested without a scene, so their files
# stay out of it: they may include platform/, shared/, the engine's log, and of core/ only each
# other and the records they work on (the player record and the tuning table). The lists are
# the build's own (core/rules.cmake), where the rules' target sees only these headers.
include(${ROOT}/core/rules.cmake)
set(rule_files ${PAWNROLL_RULE_FILES})
set(rule_may_include ${PAWNROLL_RULE_MAY_INCLUDE})
foreach(rule ${rule_files})
  list(APPEND rule_may_include core/${rule}.h)
endforeach()
set(bad 0)
set(checked 0)
set(nfiles 0)
set(nrules 0)
foreach(folder platform engine shared core panels ads fx content app tools)
  file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.cc)
  foreach(file ${files})
    math(EXPR nfiles "${nfiles} + 1")
    file(RELATIVE_PATH rel ${ROOT} ${file})
    string(REGEX REPLACE "\\.[a-z]+$" "" stem "${rel}")
    set(is_rule OFF)
    if(folder STREQUAL "core")
      string(REGEX REPLACE "^core/" "" base "${stem}")
      if(base IN_LIST rule_files)
        set(is_rule ON)
        math(EXPR nrules "${nrules} + 1")
      endif()
    endif()
    set(room ${folder})
    if(rel MATCHES "^platform/(doubles|desktop|web)/")
      set(room ${CMAKE_MATCH_1})
    elseif(folder STREQUAL "platform")
      set(room top)
    endif()
    if(NOT DEFINED rooms_${room})
      set(rooms_${room} top)
    endif()
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">/]+/")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" path "${line}")
      string(REGEX REPLACE "/.*" "" to "${path}")
      string(STRIP "${line}" line)
      if(line MATCHES "^#[ \t]*include[ \t]*<" AND NOT to IN_LIST ours)
        continue()
      endif()
      math(EXPR checked "${checked} + 1")
      if(NOT to IN_LIST allowed_${folder})
        list(JOIN allowed_${folder} ", " may)
        message("${rel}: ${line}: ${folder}/ may include only ${may}")
        math(EXPR bad "${bad} + 1")
      elseif(is_rule AND NOT to MATCHES "^(platform|shared)$" AND NOT path IN_LIST rule_may_include)
        list(JOIN rule_may_include ", " may)
        message("${rel}: ${line}: a rule file includes no scene header; it may include "
                "platform/, shared/ and ${may}")
        math(EXPR bad "${bad} + 1")
      elseif(to STREQUAL "platform")
        set(to_room top)
        if(path MATCHES "^platform/(doubles|desktop|web)/")
          set(to_room ${CMAKE_MATCH_1})
        endif()
        if(NOT to_room IN_LIST rooms_${room} AND NOT "${rel}:${path}" IN_LIST room_exceptions)
          list(TRANSFORM rooms_${room} REPLACE "^(doubles|desktop|web)$" "\\1/" OUTPUT_VARIABLE may)
          list(TRANSFORM may REPLACE "^top$" "the top and pure/")
          list(JOIN may ", " may)
          message("${rel}: ${line}: this file may include of platform/ only ${may} (an "
                  "implementation is picked in app/)")
          math(EXPR bad "${bad} + 1")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad GREATER 0)
  message(FATAL_ERROR "${bad} include line(s) climb a layer, bring the scene into a rule file "
                      "or name a platform implementation outside app/")
endif()
list(TRANSFORM rule_files PREPEND "core/")
list(JOIN rule_files ", " rules)
message("include layers: checked ${checked} include lines of our folders, in both forms (\"x/y.h\" "
        "and <x/y.h>), in ${nfiles} files: each names a folder its own folder may include (the ladder "
        "core < fx < ads < panels < content, then app and tools), and "
        "the ${nrules} files of the rules (${rules}) include no scene header; of platform/'s rooms, "
        "only app/ and tools/ name an implementation (desktop/, doubles/, web/), and inside "
        "platform/ the interfaces and pure/ name none")
