# What a test folder tests decides all it links (the name is its path, tests/core/dice ->
# core_dice); a folder not named here drives the whole app.
set(links_platform pawnroll_platform)
set(links_engine pawnroll_engine)
set(links_shared pawnroll_shared)
set(links_core_dice pawnroll_core)
set(links_fx pawnroll_fx)
set(links_panels pawnroll_panels)
set(links_core pawnroll_content)
set(links_content pawnroll_content)
# The libraries test folder NAME links, into OUT.
function(pawnroll_test_links name out)
  if(DEFINED links_${name})
    set(${out} ${links_${name}} PARENT_SCOPE)
  else()
    set(${out} pawnroll_app PARENT_SCOPE)
  endif()
endfunction()
