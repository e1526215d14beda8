# Installs the build into a scratch prefix and checks what a desktop needs: the binary, the
# resources, and a desktop entry with its icon that takes pawnroll: links.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BIN} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
foreach(f bin/pawnroll bin/pawnroll-window share/applications/pawnroll.desktop
          share/icons/hicolor/256x256/apps/pawnroll.png share/pawnroll/atlas/GamePanel/cashA.png
          share/pawnroll/atlas/JackpotPanel/9B.png share/pawnroll/Scenes/newscene/Scene3a.png
          share/pawnroll/SpecialBrick/coinB.png share/pawnroll/AudioClips/DiceBgm.ogg)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(READ ${PREFIX}/share/applications/pawnroll.desktop entry)
foreach(line "MimeType=x-scheme-handler/pawnroll;" "Exec=pawnroll %u" "Icon=pawnroll")
  string(FIND "${entry}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "desktop entry lacks ${line}")
  endif()
endforeach()
message(STATUS "install: ok")
