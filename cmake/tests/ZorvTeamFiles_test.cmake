# The team files beside the programs: written when missing, brought up to date
# while the user left them alone, kept once the user edited them.
#   cmake -DWORK=DIR -P ZorvTeamFiles_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../ZorvTeamFiles.cmake)
file(REMOVE_RECURSE ${WORK})
set(ZORV_TEAM_SHIPPED_DIR ${WORK}/team_shipped)
set(source ${WORK}/team/zorvstrategy.conf)
set(copy ${WORK}/build/zorvstrategy.conf)
set(failures 0)
macro(expect what text)
  file(READ ${copy} got)
  if(NOT got STREQUAL "${text}")
    message(SEND_ERROR "${what}: the copy holds '${got}', not '${text}'")
    math(EXPR failures "${failures} + 1")
  endif()
endmacro()

file(WRITE ${source} "shipped 1\n")
zorv_team_file(${source} ${copy} COPYONLY)
expect("a missing copy is written" "shipped 1\n")

file(WRITE ${source} "shipped 2\n")
zorv_team_file(${source} ${copy} COPYONLY)
expect("a copy left alone follows the shipped file" "shipped 2\n")

file(WRITE ${copy} "edited by the user\n")
zorv_team_file(${source} ${copy} COPYONLY)
expect("an edited copy is kept on the next run" "edited by the user\n")
file(WRITE ${source} "shipped 3\n")
zorv_team_file(${source} ${copy} COPYONLY)
expect("an edited copy is kept when the shipped file changes" "edited by the user\n")

# @ONLY: the configuration's paths are filled in.
set(ZORV_TEAM_FILES_DIR /teamdir)
file(WRITE ${WORK}/team/zorvsoccer.conf.in "team_strategy_path @ZORV_TEAM_FILES_DIR@/zorvstrategy.conf\n")
set(copy ${WORK}/build/zorvsoccer.conf)
zorv_team_file(${WORK}/team/zorvsoccer.conf.in ${copy} @ONLY)
expect("a configuration is filled in" "team_strategy_path /teamdir/zorvstrategy.conf\n")

file(REMOVE_RECURSE ${WORK})
if(failures EQUAL 0)
  message("team files: 5 passed, 0 failed")
endif()
