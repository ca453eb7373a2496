# Builds the program folder beside the executable: the interpreters Debian
# provides are linked into "engines"; shipped data is copied from the tree.
file(MAKE_DIRECTORY "${BIN}/engines")
if(EXISTS "/usr/games/dfrotz" AND NOT EXISTS "${BIN}/engines/dfrotz")
  file(CREATE_LINK "/usr/games/dfrotz" "${BIN}/engines/dfrotz" SYMBOLIC)
endif()
if(EXISTS "${SRC}/data")
  file(COPY "${SRC}/data/" DESTINATION "${BIN}")
endif()
