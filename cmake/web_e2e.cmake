# End-to-end tests of the browser page (tests/web/): the page of scripts/web.sh in Debian's
# headless chromium, driven by puppeteer-core, against what the native build shows for the same
# input (web_reference). The test reports itself skipped, saying why, when the page is not
# built, node's modules are not installed or the browser cannot start.
if(NOT TORVA_TESTS OR NOT TARGET torva_test_support)
  return()
endif()
add_executable(web_reference ${CMAKE_SOURCE_DIR}/tests/web/web_reference.cpp)
target_link_libraries(web_reference PRIVATE torva_test_support torva_webfront torva_warnings)

find_program(TORVA_NODE node)
set(TORVA_WEB_SITE ${CMAKE_SOURCE_DIR}/build/web/site CACHE PATH
    "The built page the browser tests load (scripts/web.sh --build-only)")
if(TORVA_NODE)
  add_test(NAME web_e2e
           COMMAND ${TORVA_NODE} ${CMAKE_SOURCE_DIR}/tests/web/web_e2e.js)
  set_tests_properties(web_e2e PROPERTIES
    TIMEOUT 300 SKIP_RETURN_CODE 77
    ENVIRONMENT "TORVA_WEB_SITE=${TORVA_WEB_SITE};TORVA_WEB_REFERENCE=$<TARGET_FILE:web_reference>;TORVA_DATA=${CMAKE_SOURCE_DIR}/data;TORVA_VGA_FONT=${TORVA_VGA_FONT}")
  # Touch screens, screen readers, window sizes, stray keys, the store, two tabs, offline.
  add_test(NAME web_access_e2e
           COMMAND ${TORVA_NODE} ${CMAKE_SOURCE_DIR}/tests/web/web_access_e2e.js)
  set_tests_properties(web_access_e2e PROPERTIES
    TIMEOUT 300 SKIP_RETURN_CODE 77 ENVIRONMENT "TORVA_WEB_SITE=${TORVA_WEB_SITE}")
endif()
