# `pawnroll save` against the runtime's own BinaryFormatter (mono) on the other side.
set(SAVE_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})

find_program(PAWNROLL_MCS mcs)
find_program(PAWNROLL_MONO mono)
set(SAVE_PEER ${CMAKE_CURRENT_BINARY_DIR}/save_peer/NrbfPeer.exe)
if(PAWNROLL_MCS AND PAWNROLL_MONO)
  add_custom_command(
    OUTPUT ${SAVE_PEER}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/save_peer
    COMMAND ${PAWNROLL_MCS} -nologo -warnaserror -out:${SAVE_PEER} ${SAVE_TEST_DIR}/peer/NrbfPeer.cs
    DEPENDS ${SAVE_TEST_DIR}/peer/NrbfPeer.cs
    COMMENT "Building the BinaryFormatter peer")
  add_custom_target(nrbf_peer ALL DEPENDS ${SAVE_PEER})
else()
  set(SAVE_PEER "")
  set(PAWNROLL_MONO "")
endif()

# Without mono the test skips on a desk and fails in CI (CI=true).
add_test(NAME save_peer_interop
         COMMAND bash ${SAVE_TEST_DIR}/peer_interop.sh $<TARGET_FILE:pawnroll>
                 "${SAVE_PEER}" "${PAWNROLL_MONO}" ${CMAKE_CURRENT_BINARY_DIR}/save_peer_work)
set_tests_properties(save_peer_interop PROPERTIES LABELS save SKIP_RETURN_CODE 77 TIMEOUT 120)
