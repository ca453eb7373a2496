# Builds the program folder beside the executable: the engines of the npm
# packages that scripts/setup installs get small launchers in "engines" (our
# fronts over them, run by Node.js 20 or later); where that Node.js is
# missing, Debian's dfrotz is linked in for the Z-machine. Shipped data is
# copied from the tree.
file(MAKE_DIRECTORY "${BIN}/engines")

# A launcher is ours when its second line is this mark; an interpreter someone
# put in its place by hand is left alone.
set(LAUNCHER_MARK "# Quillmere engine launcher")
set(DEBIAN_DFROTZ "/usr/games/dfrotz")

# Single quotes for the shell, a quote inside written as '\''.
function(shell_quoted out value)
  string(REPLACE "'" "'\\''" escaped "${value}")
  set(${out} "'${escaped}'" PARENT_SCOPE)
endfunction()

# Whether engines/NAME may be written by this build: nothing is there, or a
# launcher of ours, or the link to Debian's dfrotz that an earlier build made.
function(engine_is_ours out target)
  set(${out} TRUE PARENT_SCOPE)
  if(IS_SYMLINK "${target}")
    file(READ_SYMLINK "${target}" linked)
    if(linked STREQUAL DEBIAN_DFROTZ)
      return()
    endif()
  endif()
  if(EXISTS "${target}" OR IS_SYMLINK "${target}")
    file(STRINGS "${target}" head LIMIT_COUNT 2)
    list(LENGTH head lines)
    if(lines GREATER_EQUAL 2)
      list(GET head 1 second)
      if(second STREQUAL LAUNCHER_MARK)
        return()
      endif()
    endif()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(write_launcher name command)
  set(target "${BIN}/engines/${name}")
  engine_is_ours(ours "${target}")
  if(NOT ours)
    return()
  endif()
  if(IS_SYMLINK "${target}")
    file(REMOVE "${target}")
  endif()
  set(text "#!/bin/sh\n${LAUNCHER_MARK}\nexec ${command} \"$@\"\n")
  if(EXISTS "${target}")
    file(READ "${target}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${target}.tmp" "${text}")
  file(CHMOD "${target}.tmp" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  file(RENAME "${target}.tmp" "${target}")
endfunction()

set(EMGLKEN "${SRC}/node_modules/emglken/build")
find_program(NODE_PROGRAM node)
set(NODE_20 FALSE)
if(NODE_PROGRAM)
  execute_process(COMMAND "${NODE_PROGRAM}" --version OUTPUT_VARIABLE node_version
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE node_failed)
  if(NOT node_failed AND node_version MATCHES "^v([0-9]+)\\." AND CMAKE_MATCH_1 GREATER_EQUAL 20)
    set(NODE_20 TRUE)
  endif()
endif()
# The Node.js options of every front. V8 compiles an engine's WebAssembly
# first with its baseline compiler and then, in the background, again with its
# optimizing one, whose work and code held a front at two to three times the
# memory; a game's commands are short, and the baseline code answers them as
# fast (bench/engine_fronts_bench.cpp measures both, and docs/ARCHITECTURE.md
# says why these). One worker thread for V8's background tasks (the garbage
# collector's, mostly) instead of four holds less memory and slows no command.
set(NODE_OPTIONS_OF_FRONTS "--liftoff-only --v8-pool-size=1")
if(NODE_PROGRAM AND EXISTS "${EMGLKEN}")
  shell_quoted(node "${NODE_PROGRAM}")
  set(node "${node} ${NODE_OPTIONS_OF_FRONTS}")
  shell_quoted(glulx_front "${SRC}/tools/glulx_remglk.mjs")
  shell_quoted(tads_front "${SRC}/tools/tads_console.mjs")
  # The story comes after "--", so that no name of a story is taken for an
  # option.
  write_launcher(remglk-glulxe "${node} ${glulx_front} --")
  foreach(runner t3run tr32 t23run)
    write_launcher(${runner} "${node} ${tads_front}")
  endforeach()
endif()
if(NODE_20 AND EXISTS "${EMGLKEN}")
  shell_quoted(zcode_front "${SRC}/tools/zcode_console.mjs")
  write_launcher(dfrotz "${node} ${zcode_front}")
elseif(EXISTS "${DEBIAN_DFROTZ}")
  engine_is_ours(ours "${BIN}/engines/dfrotz")
  if(ours)
    file(REMOVE "${BIN}/engines/dfrotz")
    file(CREATE_LINK "${DEBIAN_DFROTZ}" "${BIN}/engines/dfrotz" SYMBOLIC)
  endif()
endif()

if(EXISTS "${SRC}/data")
  file(COPY "${SRC}/data/" DESTINATION "${BIN}")
endif()
