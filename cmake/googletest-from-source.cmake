# A cross build finds no GoogleTest for its target system: build it from the sources of
# Debian's googletest package with the cross compiler, under the names find_package gives.
set(YARROWIN_GOOGLETEST_SOURCE /usr/src/googletest
    CACHE PATH "GoogleTest sources used by cross builds")
if(NOT EXISTS ${YARROWIN_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${YARROWIN_GOOGLETEST_SOURCE}: "
                      "install Debian's googletest package (scripts/setup.sh core)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${YARROWIN_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest
                 EXCLUDE_FROM_ALL SYSTEM)
# Recent GoogleTest sources name their targets GTest::... themselves; older ones do not.
foreach(library IN ITEMS gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${library})
    add_library(GTest::${library} ALIAS ${library})
  endif()
endforeach()
