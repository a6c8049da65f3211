# Copies the folder SOURCE to TARGET unless TARGET exists already: a folder the user has (or has
# changed) is never written over.
#   cmake -DSOURCE=<folder> -DTARGET=<folder> -P copy_folder_once.cmake
if(NOT EXISTS "${TARGET}")
  file(MAKE_DIRECTORY "${TARGET}")
  file(GLOB entries RELATIVE "${SOURCE}" "${SOURCE}/*")
  foreach(entry IN LISTS entries)
    # The generator stays with the sources.
    if(NOT entry MATCHES "\\.py$" AND NOT entry STREQUAL "__pycache__")
      file(COPY "${SOURCE}/${entry}" DESTINATION "${TARGET}")
    endif()
  endforeach()
endif()
