# Lays out the release folder: binaries stripped, licences with Windows line
# ends, and checks that it holds exactly the files the installer lists.
#   cmake -DSTAGE=dir -DSTRIP=strip -DBINARIES=... -DPLATFORMS=... -DSTYLES=...
#         -DLICENCES="from;name;..." -DEXPECTED=... -P stage.cmake
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/platforms ${STAGE}/styles)

function(put from to)
    file(COPY_FILE ${from} ${STAGE}/${to})
    execute_process(COMMAND ${STRIP} --strip-unneeded ${STAGE}/${to} COMMAND_ERROR_IS_FATAL ANY)
endfunction()
foreach(binary ${BINARIES})
    get_filename_component(name ${binary} NAME)
    put(${binary} ${name})
endforeach()
foreach(plugin ${PLATFORMS})
    get_filename_component(name ${plugin} NAME)
    put(${plugin} platforms/${name})
endforeach()
foreach(plugin ${STYLES})
    get_filename_component(name ${plugin} NAME)
    put(${plugin} styles/${name})
endforeach()

# Notepad before Windows 10 1809 shows LF-only text on one line.
list(LENGTH LICENCES count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET LICENCES ${i} from)
    list(GET LICENCES ${j} to)
    file(READ ${from} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${STAGE}/${to} "${text}")
endforeach()

file(GLOB_RECURSE present RELATIVE ${STAGE} ${STAGE}/*)
list(SORT present)
set(expected ${EXPECTED})
list(SORT expected)
if(NOT present STREQUAL expected)
    message(FATAL_ERROR "The release folder holds ${present}\nbut the installer lists ${expected}")
endif()
