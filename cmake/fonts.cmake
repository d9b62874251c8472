# Stroked fonts of the graphics library, generated from the Hershey glyph files of Debian's
# hershey-fonts-data: linked_fonts.cpp goes into torva_platform, the font files (SMALL.FNT and
# the others) stay in ${TORVA_FONT_DIR} for tests; data/SMALL.FNT is a committed copy.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(TORVA_HERSHEY_DIR /usr/share/hershey-fonts CACHE PATH "Folder of the Hershey .jhf glyph files")
set(TORVA_FONT_SOURCES rowmant.jhf rowmans.jhf futural.jhf gothiceng.jhf)
list(TRANSFORM TORVA_FONT_SOURCES PREPEND ${TORVA_HERSHEY_DIR}/)
foreach(source ${TORVA_FONT_SOURCES})
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "${source} is missing: install hershey-fonts-data (scripts/install-deps.sh)")
  endif()
endforeach()

set(TORVA_FONT_DIR ${CMAKE_BINARY_DIR}/fonts)
set(TORVA_FONT_OUTPUTS ${TORVA_FONT_DIR}/linked_fonts.cpp ${TORVA_FONT_DIR}/TRIPLEX.FNT
  ${TORVA_FONT_DIR}/SMALL.FNT ${TORVA_FONT_DIR}/SANS.FNT ${TORVA_FONT_DIR}/GOTHIC.FNT)
add_custom_command(
  OUTPUT ${TORVA_FONT_OUTPUTS}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/make_fonts.py
    --hershey-dir ${TORVA_HERSHEY_DIR} --out-dir ${TORVA_FONT_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make_fonts.py ${TORVA_FONT_SOURCES}
  COMMENT "Generating the stroked fonts from the Hershey glyphs"
  VERBATIM)
add_custom_target(torva_fonts DEPENDS ${TORVA_FONT_OUTPUTS})

target_sources(torva_platform PRIVATE ${TORVA_FONT_DIR}/linked_fonts.cpp)
add_dependencies(torva_platform torva_fonts)
