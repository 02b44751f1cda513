# The plug-in files of the host's tests, built from TestPlugin.cpp on the plug-in framework into
# <program folder>/testplugins/<case>/<file>.zmplugin; each case folder is one plug-in folder.
set(ZEMI_TEST_PLUGIN_TARGETS)
function(zemi_test_plugin case file name)
  cmake_parse_arguments(ARG "" "DEPENDS;VERSION" "FLAGS" ${ARGN})
  set(target "zemi_testplugin_${case}_${file}")
  zemi_plugin(${target} FILE ${file} FOLDER testplugins/${case}
    SOURCES "${CMAKE_CURRENT_LIST_DIR}/TestPlugin.cpp")
  target_compile_definitions(${target} PRIVATE "TEST_PLUGIN_NAME=\"${name}\"")
  if(ARG_DEPENDS)
    target_compile_definitions(${target} PRIVATE "TEST_PLUGIN_DEPENDS=\"${ARG_DEPENDS}\"")
  endif()
  if(ARG_VERSION)
    string(REPLACE "." ";" parts "${ARG_VERSION}")
    list(GET parts 0 major)
    list(GET parts 1 minor)
    target_compile_definitions(${target} PRIVATE "TEST_PLUGIN_MAJOR=${major}" "TEST_PLUGIN_MINOR=${minor}")
  endif()
  foreach(flag IN LISTS ARG_FLAGS)
    target_compile_definitions(${target} PRIVATE "TEST_PLUGIN_${flag}")
  endforeach()
  set(ZEMI_TEST_PLUGIN_TARGETS ${ZEMI_TEST_PLUGIN_TARGETS} ${target} PARENT_SCOPE)
endfunction()

# Listed C, B, A; C needs A.
zemi_test_plugin(order 1c C DEPENDS A)
zemi_test_plugin(order 2b B)
zemi_test_plugin(order 3a A)
# A and B need each other; C needs nothing.
zemi_test_plugin(cycle a A DEPENDS B)
zemi_test_plugin(cycle b B DEPENDS A)
zemi_test_plugin(cycle c C)
# B needs the absent X, C needs B.
zemi_test_plugin(missing a A)
zemi_test_plugin(missing b B DEPENDS X)
zemi_test_plugin(missing c C DEPENDS B)
# B cannot make its object.
zemi_test_plugin(failing a A)
zemi_test_plugin(failing b B DEPENDS A FLAGS FAILING_CREATE)
zemi_test_plugin(failing c C)
# Two files of one name: the first placed wins.
zemi_test_plugin(duplicate 1a A VERSION 1.0)
zemi_test_plugin(duplicate 2a A VERSION 2.0)
# Files the host skips, beside one good plug-in and one with a name outside ASCII.
zemi_test_plugin(bad good A FLAGS NULL_DEPENDS)
zemi_test_plugin(bad nodelete N FLAGS NO_DELETE)
zemi_test_plugin(bad nullinfo I FLAGS NULL_INFO)
zemi_test_plugin(bad umlaut "Über" VERSION 2.3)
file(MAKE_DIRECTORY "${ZEMI_BIN_DIR}/testplugins/bad/folder.zmplugin")
file(WRITE "${ZEMI_BIN_DIR}/testplugins/bad/empty.zmplugin" "")
file(WRITE "${ZEMI_BIN_DIR}/testplugins/bad/x.zmplugin" "not a shared object\n")
# A file with a factory of two entries, F1 and F2 (F2 needs F1).
zemi_test_plugin(factory f F FLAGS FACTORY)
# The plug-ins dialog's set: B needs A, C needs B, T needs the system plug-in S.
zemi_test_plugin(dialog a A)
zemi_test_plugin(dialog b B DEPENDS A)
zemi_test_plugin(dialog c C DEPENDS B)
zemi_test_plugin(dialog s S)
zemi_test_plugin(dialog t T DEPENDS S)
# No plug-in at all.
file(MAKE_DIRECTORY "${ZEMI_BIN_DIR}/testplugins/empty")
