# The framework's test plug-ins, built from FrameworkTestPlugin.cpp with the macro into
# <program folder>/testplugins/framework/: Alpha (no dependencies), Beta (needs "Menu Manager")
# and Failing (its Load answers false).
set(ZEMI_FRAMEWORK_TEST_PLUGINS)
function(zemi_framework_test_plugin file name)
  set(target "zemi_frameworkplugin_${file}")
  zemi_plugin(${target} FILE ${file} FOLDER testplugins/framework
    SOURCES "${CMAKE_CURRENT_LIST_DIR}/FrameworkTestPlugin.cpp")
  target_compile_definitions(${target} PRIVATE "FRAMEWORK_TEST_NAME=u\"${name}\"" ${ARGN})
  set(ZEMI_FRAMEWORK_TEST_PLUGINS ${ZEMI_FRAMEWORK_TEST_PLUGINS} ${target} PARENT_SCOPE)
endfunction()
zemi_framework_test_plugin(alpha Alpha)
zemi_framework_test_plugin(beta Beta FRAMEWORK_TEST_NEEDS_MENU)
zemi_framework_test_plugin(failing Failing FRAMEWORK_TEST_FAILING_LOAD)
