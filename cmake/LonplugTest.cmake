# One way to add a test program, used by every tests/ folder.
#
# Every test runs through run-test.sh, which gives it QT_QPA_PLATFORM=offscreen, a fresh
# temporary LONPLUG_HOME and a private XDG_RUNTIME_DIR; the folder is removed afterwards. The
# wrapper is set as the target's emulator, so test discovery and every discovered test go
# through it alike.
#
#   lonplug_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [DBUS] [QT] [SERIAL] [TIMEOUT s])
#     DBUS  run each test inside its own private session bus (dbus-run-session)
#     QT    link the test main that creates a QApplication (and never for --gtest_list_tests)
#     SEAMS link the test main of logic tests: a seams Recorder for every test, no Qt
#     SERIAL run each test alone (tests that start and kill buses of their own)
#     TIMEOUT seconds each test may take (default 120), for tests that run a whole job
#     LABELS  CTest labels of its tests (ctest -L label runs them alone)
include(GoogleTest)

set(LONPLUG_RUN_TEST ${CMAKE_CURRENT_LIST_DIR}/run-test.sh)

function(lonplug_add_test)
  cmake_parse_arguments(T "DBUS;QT;SEAMS;SERIAL" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_QT)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} lp_qt_test_main GTest::gtest GTest::gmock)
  elseif(T_SEAMS)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} lp_seams_test_main GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  endif()
  set(emulator ${LONPLUG_RUN_TEST})
  if(T_DBUS)
    list(APPEND emulator --dbus)
  endif()
  set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "${emulator}")
  set(properties TIMEOUT ${T_TIMEOUT})
  if(T_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  if(T_LABELS)
    list(APPEND properties LABELS ${T_LABELS})
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
