# A setting the program saved into the settings file of the program folder
# survives the next configure; a missing settings file is put in place, and
# the other files still follow their sources.
include(${RULES})

file(REMOVE_RECURSE ${WORK})
set(src ${WORK}/src)
set(bin ${WORK}/bin)
file(MAKE_DIRECTORY ${src} ${bin})
file(WRITE ${src}/Corvane.ini "[Company]\nname=\n")
file(WRITE ${src}/TIPOFDAY.TXT "first tip\n")

function(expect file text)
  file(READ ${file} found)
  if(NOT found STREQUAL text)
    message(FATAL_ERROR "${file}: expected '${text}', found '${found}'")
  endif()
endfunction()

# The first configure places both.
foreach(f Corvane.ini TIPOFDAY.TXT)
  corvane_place_program_file(${src}/${f} ${bin})
endforeach()
expect(${bin}/Corvane.ini "[Company]\nname=\n")
expect(${bin}/TIPOFDAY.TXT "first tip\n")

# The program saves a company name; the sources change; configure again.
file(WRITE ${bin}/Corvane.ini "[Company]\nname=Hartwell Lending\n")
file(WRITE ${src}/Corvane.ini "[Company]\nname=\n[New]\nkey=1\n")
file(WRITE ${src}/TIPOFDAY.TXT "second tip\n")
foreach(f Corvane.ini TIPOFDAY.TXT)
  corvane_place_program_file(${src}/${f} ${bin})
endforeach()
expect(${bin}/Corvane.ini "[Company]\nname=Hartwell Lending\n")
expect(${bin}/TIPOFDAY.TXT "second tip\n")

# Deleted by the user: the next configure puts the shipped one back.
file(REMOVE ${bin}/Corvane.ini)
corvane_place_program_file(${src}/Corvane.ini ${bin})
expect(${bin}/Corvane.ini "[Company]\nname=\n[New]\nkey=1\n")
file(REMOVE_RECURSE ${WORK})
