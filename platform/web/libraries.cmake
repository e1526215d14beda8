# The browser build's libraries: scripts/web-libs.sh builds them into one prefix; here they
# get the target names the rest of the build links on the desktop.
set(PAWNROLL_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-libs/prefix"
    CACHE PATH "Where scripts/web-libs.sh installed the browser build's libraries")
if(NOT EXISTS "${PAWNROLL_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "no browser libraries in ${PAWNROLL_WEB_PREFIX}: run scripts/web.sh")
endif()
set(lib "${PAWNROLL_WEB_PREFIX}/lib")
set(inc "${PAWNROLL_WEB_PREFIX}/include")

function(pawnroll_web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${inc};${ARGN}")
endfunction()

pawnroll_web_library(nlohmann_json::nlohmann_json)
pawnroll_web_library(CLI11::CLI11)
pawnroll_web_library(Threads::Threads)
pawnroll_web_library(SQLite::SQLite3)
target_link_libraries(SQLite::SQLite3 INTERFACE ${lib}/libsqlite3.a)
pawnroll_web_library(SDL2::SDL2 ${inc}/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${lib}/libSDL2.a)
pawnroll_web_library(PkgConfig::SDL2_MIXER ${inc}/SDL2)
target_link_libraries(PkgConfig::SDL2_MIXER INTERFACE ${lib}/libSDL2_mixer.a SDL2::SDL2)
pawnroll_web_library(PkgConfig::SDL2_TTF ${inc}/SDL2 ${inc}/freetype2)
target_link_libraries(PkgConfig::SDL2_TTF INTERFACE ${lib}/libSDL2_ttf.a ${lib}/libfreetype.a
                      SDL2::SDL2)

set(BULLET_INCLUDE_DIRS ${inc}/bullet)
foreach(b BulletDynamics BulletCollision LinearMath)
  add_library(${b} STATIC IMPORTED GLOBAL)
  set_target_properties(${b} PROPERTIES IMPORTED_LOCATION ${lib}/lib${b}.a)
endforeach()
