# Tests of the real programs: the terminal front end's demo and torva and setup in tmux, and the
# graph pages in xterm. Each is registered only where its tools are installed.
# The programs call no function of the C maths library (its mapping at start costs memory).
find_program(NM_PROGRAM nm)
if(NM_PROGRAM)
  add_test(NAME torva_no_libm_calls
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/no_libm_calls.sh $<TARGET_FILE:torva>)
  add_test(NAME setup_no_libm_calls
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/no_libm_calls.sh $<TARGET_FILE:setup>)
endif()
# The terminal front end's demo program and its end-to-end test in tmux.
add_executable(term_demo tests/e2e/term_demo.cpp)
target_link_libraries(term_demo PRIVATE torva_terminal)
find_program(TMUX_PROGRAM tmux)
if(TMUX_PROGRAM)
  add_test(NAME term_demo_e2e
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/term_demo_e2e.sh $<TARGET_FILE:term_demo>)
  set_tests_properties(term_demo_e2e PROPERTIES TIMEOUT 120)
endif()
# End-to-end tests of the real torva and setup in tmux, and the terminal faults (tests/e2e/).
find_package(Python3 COMPONENTS Interpreter)
if(TMUX_PROGRAM AND Python3_Interpreter_FOUND)
  set(TORVA_E2E ${CMAKE_SOURCE_DIR}/tests/e2e)
  add_test(NAME torva_e2e COMMAND ${Python3_EXECUTABLE} ${TORVA_E2E}/torva_e2e.py
           $<TARGET_FILE:torva> ${CMAKE_SOURCE_DIR}/data)
  add_test(NAME setup_e2e COMMAND ${Python3_EXECUTABLE} ${TORVA_E2E}/setup_e2e.py
           $<TARGET_FILE:setup> ${CMAKE_SOURCE_DIR}/data)
  add_test(NAME terminal_look_e2e COMMAND ${Python3_EXECUTABLE} ${TORVA_E2E}/terminal_look_e2e.py
           $<TARGET_FILE:torva> ${CMAKE_SOURCE_DIR}/data)
  list(APPEND TORVA_E2E_TESTS terminal_look_e2e)
  foreach(group signals junk input other ending)
    add_test(NAME terminal_faults_${group}_e2e
             COMMAND ${Python3_EXECUTABLE} ${TORVA_E2E}/terminal_faults_e2e.py
             $<TARGET_FILE:torva> ${CMAKE_SOURCE_DIR}/data ${group})
    list(APPEND TORVA_E2E_TESTS terminal_faults_${group}_e2e)
  endforeach()
  set_tests_properties(torva_e2e setup_e2e ${TORVA_E2E_TESTS}
                       PROPERTIES TIMEOUT 180 ENVIRONMENT LANG=C.UTF-8)
endif()
# The graph pages in a real pixel terminal: torva in xterm started as a VT340 (sixel) under Xvfb,
# typed into with xdotool, screenshots taken with ImageMagick's import.
find_program(XTERM_PROGRAM xterm)
find_program(XVFB_PROGRAM Xvfb)
find_program(XDOTOOL_PROGRAM xdotool)
find_program(IMPORT_PROGRAM import)
if(XTERM_PROGRAM AND XVFB_PROGRAM AND XDOTOOL_PROGRAM AND IMPORT_PROGRAM
   AND Python3_Interpreter_FOUND)
  add_test(NAME xterm_sixel_e2e
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/xterm_sixel_e2e.sh $<TARGET_FILE:torva>
                   ${CMAKE_SOURCE_DIR}/data)
  set_tests_properties(xterm_sixel_e2e PROPERTIES TIMEOUT 120
                       ENVIRONMENT PYTHON=${Python3_EXECUTABLE})
endif()
# torva in xterm, rxvt-unicode and st (where installed) at the size they open at, 80 x 24, under
# Xvfb: what they show, their colours and size given back, a whole problem
# (tests/e2e/x_terminals_e2e.py).
find_program(URXVT_PROGRAM urxvt)
find_program(SCRIPT_PROGRAM script)
if(XTERM_PROGRAM AND URXVT_PROGRAM AND SCRIPT_PROGRAM AND XVFB_PROGRAM AND XDOTOOL_PROGRAM
   AND IMPORT_PROGRAM AND Python3_Interpreter_FOUND)
  add_test(NAME x_terminals_e2e
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/e2e/x_terminals_e2e.py
                   $<TARGET_FILE:torva> ${CMAKE_SOURCE_DIR}/data)
  set_tests_properties(x_terminals_e2e PROPERTIES TIMEOUT 300)
endif()
# scripts/run.sh where there is no sudo, or sudo refuses the user: advice, and nothing run.
add_test(NAME run_without_sudo_e2e
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/run_without_sudo_e2e.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(run_without_sudo_e2e PROPERTIES TIMEOUT 60)
# The installed command: installed into a scratch prefix, and the Debian package unpacked into
# a scratch root, each run in tmux (tests/e2e/install_e2e.py). Both install from this build
# folder, one at a time.
find_program(DPKG_DEB_PROGRAM dpkg-deb)
if(TMUX_PROGRAM AND Python3_Interpreter_FOUND AND TARGET torva AND TARGET setup)
  add_test(NAME install_e2e
           COMMAND ${Python3_EXECUTABLE} ${TORVA_E2E}/install_e2e.py prefix ${CMAKE_COMMAND}
                   ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/data)
  set_tests_properties(install_e2e PROPERTIES TIMEOUT 180 ENVIRONMENT LANG=C.UTF-8
                       RESOURCE_LOCK torva_install)
  if(DPKG_DEB_PROGRAM)
    add_test(NAME deb_package_e2e
             COMMAND ${Python3_EXECUTABLE} ${TORVA_E2E}/install_e2e.py deb ${CMAKE_CPACK_COMMAND}
                     ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/data ${PROJECT_VERSION})
    set_tests_properties(deb_package_e2e PROPERTIES TIMEOUT 180 ENVIRONMENT LANG=C.UTF-8
                         RESOURCE_LOCK torva_install)
  endif()
endif()
# The per-user install of scripts/run.sh and scripts/run.sh --uninstall, in a scratch HOME.
if(TARGET torva AND TARGET setup)
  add_test(NAME user_install_e2e
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/user_install_e2e.sh ${CMAKE_BINARY_DIR}
                   ${CMAKE_SOURCE_DIR})
  set_tests_properties(user_install_e2e PROPERTIES TIMEOUT 120 RESOURCE_LOCK torva_install)
endif()
if(TARGET launcher_test)
  target_link_libraries(launcher_test PRIVATE torva_launcher)
endif()
