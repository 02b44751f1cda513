# Shared build rules: every library and test compiles against one precompiled header of Qt's
# most used headers, built once and reused.
add_library(zemi_pch OBJECT "${CMAKE_CURRENT_LIST_DIR}/pch.cpp")
target_link_libraries(zemi_pch PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets)
target_precompile_headers(zemi_pch PRIVATE
  <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QHash>
  <QtCore/QMap> <QtCore/QPointer> <QtCore/QCoreApplication> <QtCore/QThread>
  <atomic> <functional> <memory> <mutex> <string> <vector>)

set(ZEMI_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# zemi_library(<name> SOURCES ... LIBS ...): a shared library of the program folder.
function(zemi_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ZEMI_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_precompile_headers(${name} REUSE_FROM zemi_pch)
endfunction()

# zemi_test(<name> SOURCES ... LIBS ... [PROGRAM_FOLDER_CASES <regex>]): a GoogleTest program
# whose cases CTest lists and runs one by one (each "<program>.<Suite>.<Case>"), in parallel and
# headless. The cases are listed when the tests run, so a build needs no display and no running
# of the program. Cases whose "<Suite>.<Case>" matches PROGRAM_FOLDER_CASES write into the shared
# program folder and take its lock: no two of them run at once.
include(GoogleTest)
function(zemi_test name)
  cmake_parse_arguments(ARG "" "PROGRAM_FOLDER_CASES" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ZEMI_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ZemiTestKit GTest::gtest GTest::gmock)
  target_precompile_headers(${name} REUSE_FROM zemi_pch)
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      TIMEOUT 300
    TEST_LIST ${name}_CASES)
  if(ARG_PROGRAM_FOLDER_CASES)
    # Runs after the listing of the cases, which names them in ${name}_CASES.
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_program_folder.cmake")
    string(REPLACE "\\" "\\\\" cases "${ARG_PROGRAM_FOLDER_CASES}")
    file(WRITE "${script}"
      "foreach(case IN LISTS ${name}_CASES)\n"
      "  if(case MATCHES \"^${name}\\\\.(${cases})\")\n"
      "    set_tests_properties(\"\${case}\" PROPERTIES RESOURCE_LOCK zemi_program_folder)\n"
      "  endif()\n"
      "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
  endif()
endfunction()

# zemi_benchmark_smoke(<program>): runs the benchmark program once with a minimal time as a
# test, so that every build shows it still starts and ends; its figures there mean nothing.
function(zemi_benchmark_smoke program)
  add_test(NAME ${program}_runs COMMAND ${program} --benchmark_min_time=0.001)
  set_tests_properties(${program}_runs PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    LABELS benchmark
    TIMEOUT 600)
endfunction()
