# Stages the install tree and makes the zip and the installer of it (run by the dist target).
foreach(var BINARY_DIR COMPONENT STAGE_DIR PACKAGE_NAME ZIP SETUP NSI ICON VERSION VERSION4)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "MakeDist.cmake needs -D ${var}=...")
  endif()
endforeach()
if(NOT MAKENSIS)
  message(FATAL_ERROR "makensis not found: install the Debian package nsis (tools/install-deps does) and reconfigure")
endif()

# A fresh tree every time, so that a file dropped from the build never lingers in a package.
set(tree ${STAGE_DIR}/${PACKAGE_NAME})
file(REMOVE_RECURSE ${STAGE_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --component ${COMPONENT} --prefix ${tree}
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
# Symbols help nobody who installs the program; the build tree keeps them for debugging.
if(STRIP)
  file(GLOB_RECURSE binaries ${tree}/*.exe ${tree}/*.dll)
  foreach(binary ${binaries})
    execute_process(COMMAND ${STRIP} --strip-unneeded ${binary} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endif()

# NSIS lines for every file of the tree and their removal. The uninstaller removes the files by
# name and then only the folders that are empty, deepest first, so that anything a user put
# there survives.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${tree} ${tree}/*)
list(SORT files)
file(GLOB_RECURSE dirs LIST_DIRECTORIES true RELATIVE ${tree} ${tree}/*)
set(folders)
foreach(entry ${dirs})
  if(IS_DIRECTORY ${tree}/${entry})
    list(APPEND folders ${entry})
  endif()
endforeach()
list(SORT folders)
list(REVERSE folders)

function(nsis_path out relative)
  string(REPLACE "/" "\\" windows "${relative}")
  string(REPLACE "$" "$$" windows "${windows}")
  set(${out} "${windows}" PARENT_SCOPE)
endfunction()

set(install_lines "")
set(remove_lines "")
set(current_folder "-")
foreach(file ${files})
  get_filename_component(folder "${file}" DIRECTORY)
  if(NOT folder STREQUAL current_folder)
    nsis_path(out "${folder}")
    if(folder STREQUAL "")
      string(APPEND install_lines "SetOutPath \"$INSTDIR\"\n")
    else()
      string(APPEND install_lines "SetOutPath \"$INSTDIR\\${out}\"\n")
    endif()
    set(current_folder "${folder}")
  endif()
  nsis_path(out "${file}")
  string(APPEND install_lines "File \"${tree}/${file}\"\n")
  string(APPEND remove_lines "Delete \"$INSTDIR\\${out}\"\n")
endforeach()
string(APPEND install_lines "SetOutPath \"$INSTDIR\"\n")
foreach(folder ${folders})
  nsis_path(out "${folder}")
  string(APPEND remove_lines "RMDir \"$INSTDIR\\${out}\"\n")
endforeach()
file(WRITE ${STAGE_DIR}/install-files.nsh "${install_lines}")
file(WRITE ${STAGE_DIR}/remove-files.nsh "${remove_lines}")

get_filename_component(dist ${ZIP} DIRECTORY)
file(MAKE_DIRECTORY ${dist})
file(REMOVE ${ZIP} ${SETUP})

# The zip holds the tree in one folder named after the package.
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${PACKAGE_NAME}
                WORKING_DIRECTORY ${STAGE_DIR} COMMAND_ERROR_IS_FATAL ANY)

execute_process(COMMAND ${MAKENSIS} -V2 -NOCD
                        -DVERSION=${VERSION} -DVERSION4=${VERSION4}
                        -DFILES=${STAGE_DIR}/install-files.nsh -DREMOVE=${STAGE_DIR}/remove-files.nsh
                        -DICON=${ICON} -DOUTFILE=${SETUP} ${NSI}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "makensis failed (${status})")
endif()
foreach(made ${ZIP} ${SETUP})
  file(SIZE ${made} size)
  message(STATUS "${made}: ${size} bytes")
endforeach()
