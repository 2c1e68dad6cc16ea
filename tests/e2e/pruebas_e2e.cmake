# Run after an end-to-end test binary is built (cmake -P): asks it for its
# tests (--gtest_list_tests) and writes the CTest file that makes them CTest
# tests of their own, so that CTest runs them side by side, each under an X
# server of its own (tests/support/con_xvfb.sh).
#   BINARIO  the test binary      NOMBRE  its CTest name (e2e_...)
#   XVFB     con_xvfb.sh          SALIDA  the CTest file to write
#   CADA_PRUEBA  ON: one CTest test per test (each test is a run of its own);
#                otherwise one per suite (a suite's tests share the run of
#                its SetUpTestSuite).
# A CTest test is named <NOMBRE>/<suite> or <NOMBRE>/<suite>.<test>.
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
execute_process(COMMAND ${BINARIO} --gtest_list_tests
  OUTPUT_VARIABLE lista RESULT_VARIABLE estado ERROR_VARIABLE errores)
if(NOT estado EQUAL 0)
  message(FATAL_ERROR "${BINARIO} --gtest_list_tests failed (${estado}):\n${errores}")
endif()

string(REPLACE ";" "\\;" lista "${lista}")
string(REPLACE "\n" ";" lineas "${lista}")
set(filtros)
set(suite)
foreach(linea IN LISTS lineas)
  # "Suite." or "Prefix/Suite.  # TypeParam = ..."; "  Test" or "  Test/0  # GetParam() = ...".
  string(REGEX REPLACE "  #.*$" "" linea "${linea}")
  if(linea MATCHES "^([A-Za-z0-9_/]+)\\.$")
    set(suite ${CMAKE_MATCH_1})
    if(NOT CADA_PRUEBA)
      list(APPEND filtros "${suite}")
    endif()
  elseif(linea MATCHES "^  ([A-Za-z0-9_/]+)$" AND suite AND CADA_PRUEBA)
    list(APPEND filtros "${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT filtros)
  message(FATAL_ERROR "${BINARIO} lists no tests")
endif()

set(texto "")
foreach(filtro IN LISTS filtros)
  set(patron "${filtro}")
  if(NOT CADA_PRUEBA)
    set(patron "${filtro}.*")
  endif()
  string(APPEND texto
    "add_test([=[${NOMBRE}/${filtro}]=] [=[${XVFB}]=] [=[${BINARIO}]=] [=[--gtest_filter=${patron}]=])\n"
    "set_tests_properties([=[${NOMBRE}/${filtro}]=] PROPERTIES TIMEOUT 600 LABELS e2e)\n")
endforeach()
file(WRITE "${SALIDA}" "${texto}")
