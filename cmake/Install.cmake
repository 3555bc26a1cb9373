# Installing the game: the program in <prefix>/bin and the built content in
# <prefix>/share/zapatilo. The folders are fixed rather than taken from GNUInstallDirs because
# the game finds its content from its own folder (../share/zapatilo); a packager who moves the
# content points the game at it with --content-dir or ZAPATILO_CONTENT_DIR.
install(TARGETS zapatilo RUNTIME DESTINATION bin)
# The content build's bookkeeping (.contentbuild) is no part of the content.
install(DIRECTORY ${CMAKE_BINARY_DIR}/content/ DESTINATION share/${PROJECT_NAME}
        PATTERN .contentbuild EXCLUDE)
