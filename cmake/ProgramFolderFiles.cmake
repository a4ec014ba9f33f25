# Files of the program folder copied from the sources at configure time.
#
# corvane_place_program_file(<source> <folder>)
# Copies <source> into <folder> under its own name. The settings file is the
# user's once it is there (the company name, recent files, preferences), so it
# is copied only while absent; every other file follows its source.
function(corvane_place_program_file source folder)
  get_filename_component(name ${source} NAME)
  if(name STREQUAL "Corvane.ini")
    if(NOT EXISTS ${folder}/${name})
      file(COPY ${source} DESTINATION ${folder})
    endif()
  else()
    configure_file(${source} ${folder}/${name} COPYONLY)
  endif()
endfunction()
