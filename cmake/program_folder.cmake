# Builds the program folder beside the executable: the interpreters Debian
# provides are linked into "engines", those of the npm packages that
# scripts/setup installs get small launchers there; shipped data is copied
# from the tree.
file(MAKE_DIRECTORY "${BIN}/engines")
if(EXISTS "/usr/games/dfrotz" AND NOT EXISTS "${BIN}/engines/dfrotz")
  file(CREATE_LINK "/usr/games/dfrotz" "${BIN}/engines/dfrotz" SYMBOLIC)
endif()

# A launcher is ours when it starts with this line; an interpreter someone
# put in its place by hand is left alone.
set(LAUNCHER_MARK "# Quillmere engine launcher")

# Single quotes for the shell, a quote inside written as '\''.
function(shell_quoted out value)
  string(REPLACE "'" "'\\''" escaped "${value}")
  set(${out} "'${escaped}'" PARENT_SCOPE)
endfunction()

function(write_launcher name command)
  set(target "${BIN}/engines/${name}")
  if(EXISTS "${target}" OR IS_SYMLINK "${target}")
    file(STRINGS "${target}" head LIMIT_COUNT 2)
    list(LENGTH head lines)
    if(lines LESS 2)
      return()
    endif()
    list(GET head 1 second)
    if(NOT second STREQUAL LAUNCHER_MARK)
      return()
    endif()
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

set(EMGLKEN "${SRC}/node_modules/emglken/bin/emglken.js")
find_program(NODE_PROGRAM node)
if(NODE_PROGRAM AND EXISTS "${EMGLKEN}")
  shell_quoted(node "${NODE_PROGRAM}")
  shell_quoted(emglken "${EMGLKEN}")
  shell_quoted(tads_front "${SRC}/tools/tads_console.mjs")
  # Glulxe chosen by name: the package's own choice goes by the story's
  # suffix and refuses some that the player plays as Glulx. The story comes
  # after "--", so that no name of a story is taken for an option.
  write_launcher(remglk-glulxe "${node} ${emglken} --vm glulxe --rem --")
  foreach(runner t3run tr32 t23run)
    write_launcher(${runner} "${node} ${tads_front}")
  endforeach()
endif()

if(EXISTS "${SRC}/data")
  file(COPY "${SRC}/data/" DESTINATION "${BIN}")
endif()
