# The browser build's command-line program: the same mindlark, run by node on the real file
# system, so scenarios, random play and the broken-files cases run against the wasm code as
# they do against the native program. build-web/mindlark is a wrapper with the desktop's flags.
target_link_options(mindlark PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1
                    -sEXIT_RUNTIME=1 -sTOTAL_STACK=1048576)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/mindlark
     CONTENT "#!/bin/sh\nexec node --no-experimental-fetch --stack-size=4000 \"$<TARGET_FILE:mindlark>\" \"$@\"\n"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
