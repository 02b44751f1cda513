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

# zemi_test(<name> SOURCES ... LIBS ...): a GoogleTest program registered with CTest,
# run headless.
function(zemi_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ZEMI_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ZemiTestKit GTest::gtest GTest::gmock)
  target_precompile_headers(${name} REUSE_FROM zemi_pch)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TIMEOUT 300)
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
