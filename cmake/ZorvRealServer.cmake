# The real server that the tests run, chosen once at configure time: ZORV_RCSSSERVER
# (given to CMake, or in the environment) if set, else rcssserver on the PATH, else the
# bundle beside the source tree (../shared/rcssserver/). The tests that need it are
# skipped when the chosen program is missing; tools/play.sh --real takes the same order.
set(ZORV_RCSSSERVER "" CACHE FILEPATH "The real server for the tests (empty: the environment's ZORV_RCSSSERVER, then the PATH, then the bundle)")
set(zorv_rcssserver_bundle "${CMAKE_SOURCE_DIR}/../shared/rcssserver/rcssserver")
if(NOT ZORV_RCSSSERVER STREQUAL "")
  set(ZORV_REAL_SERVER "${ZORV_RCSSSERVER}")
  set(zorv_rcssserver_from "ZORV_RCSSSERVER")
elseif(NOT "$ENV{ZORV_RCSSSERVER}" STREQUAL "")
  set(ZORV_REAL_SERVER "$ENV{ZORV_RCSSSERVER}")
  set(zorv_rcssserver_from "the environment's ZORV_RCSSSERVER")
else()
  find_program(ZORV_RCSSSERVER_ON_PATH rcssserver NO_CACHE)
  if(ZORV_RCSSSERVER_ON_PATH)
    set(ZORV_REAL_SERVER "${ZORV_RCSSSERVER_ON_PATH}")
    set(zorv_rcssserver_from "the PATH")
  else()
    set(ZORV_REAL_SERVER "${zorv_rcssserver_bundle}")
    set(zorv_rcssserver_from "the bundle")
  endif()
endif()
if(EXISTS "${ZORV_REAL_SERVER}")
  message(STATUS "Real server for the tests (from ${zorv_rcssserver_from}): ${ZORV_REAL_SERVER}")
else()
  message(STATUS "No real server at ${ZORV_REAL_SERVER} (from ${zorv_rcssserver_from}): the tests on it are "
                 "skipped. Set ZORV_RCSSSERVER to its program, put rcssserver on the PATH, or unpack the "
                 "bundle at ${zorv_rcssserver_bundle}")
endif()
