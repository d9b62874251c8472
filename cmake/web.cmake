# The browser front end (src/frontend/web/, the page in web/).
#
# Natively: its pixel and key pieces as a library for their tests, and the VGA console font made
# ready for them. Under Emscripten: both programs in one WebAssembly module (torva.js and
# torva.wasm, with the page's script at the end of torva.js: the modules of web/page/ joined by
# cmake/bundle_page.js), the page and everything it loads in ${CMAKE_BINARY_DIR}/site.

set(TORVA_WEB_DIR ${CMAKE_SOURCE_DIR}/src/frontend/web)
add_library(torva_webfront STATIC ${TORVA_WEB_DIR}/vga_text.cpp ${TORVA_WEB_DIR}/browser_keys.cpp
            ${TORVA_WEB_DIR}/high_contrast.cpp)
target_link_libraries(torva_webfront PUBLIC torva_platform)

# The PC's 8 x 16 glyphs from Debian's console-data. The font is GPL-2, so it is never compiled
# in: it travels as a file of its own beside the page (with its copyright file) and is loaded at
# run time. Here it is only unpacked from its .psf.gz.
set(TORVA_VGA_FONT_SOURCE /usr/share/consolefonts/default8x16.psf.gz CACHE FILEPATH
    "PSF font of the PC's 8 x 16 glyphs in code page 437 order (console-data)")
set(TORVA_VGA_FONT_COPYRIGHT /usr/share/doc/console-data/copyright CACHE FILEPATH
    "Copyright file of the VGA font")
set(TORVA_VGA_FONT ${CMAKE_BINARY_DIR}/vga-font/vga8x16.psf)
if(EXISTS ${TORVA_VGA_FONT_SOURCE})
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(
    OUTPUT ${TORVA_VGA_FONT}
    COMMAND Python3::Interpreter -c
      "import gzip,sys; open(sys.argv[2],'wb').write(gzip.open(sys.argv[1]).read())"
      ${TORVA_VGA_FONT_SOURCE} ${TORVA_VGA_FONT}
    DEPENDS ${TORVA_VGA_FONT_SOURCE}
    COMMENT "Unpacking the VGA console font"
    VERBATIM)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/vga-font)
  add_custom_target(torva_vga_font ALL DEPENDS ${TORVA_VGA_FONT})
  set(TORVA_HAVE_VGA_FONT ON)
else()
  set(TORVA_HAVE_VGA_FONT OFF)
  message(STATUS "No ${TORVA_VGA_FONT_SOURCE} (console-data): the browser page has no text font")
endif()

foreach(test vga_text_test browser_keys_test high_contrast_test)
  if(TARGET ${test})
    target_link_libraries(${test} PRIVATE torva_webfront)
    if(TORVA_HAVE_VGA_FONT)
      add_dependencies(${test} torva_vga_font)
      target_compile_definitions(${test} PRIVATE TORVA_VGA_FONT="${TORVA_VGA_FONT}")
    endif()
  endif()
endforeach()

if(NOT EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/web_e2e.cmake OPTIONAL)
  return()
endif()

# The module is downloaded and compiled at every first visit, so it is built for size: -Oz with
# link-time optimisation (a quarter of the gzipped module less than -O2, and the page no slower
# to its first screen: the browser compiles each function when first called), Emscripten's small
# allocator, and no run-time type information (nothing asks for a type but the exceptions, which
# keep theirs). -lexports.js keeps the module's import and export names as they are (the JSPI
# page puts its own suspending imports in by name, and wraps the run by name).
if(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
  string(REGEX REPLACE "-O[0-9sz]" "-Oz -flto -fno-rtti" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
  string(REGEX REPLACE "-O[0-9sz]" "-Oz -flto" CMAKE_C_FLAGS_RELEASE "${CMAKE_C_FLAGS_RELEASE}")
  string(REGEX REPLACE "-O[0-9sz]" "-Oz -flto -fno-rtti" CMAKE_CXX_FLAGS_MINSIZEREL "${CMAKE_CXX_FLAGS_MINSIZEREL}")
  string(REGEX REPLACE "-O[0-9sz]" "-Oz -flto" CMAKE_C_FLAGS_MINSIZEREL "${CMAKE_C_FLAGS_MINSIZEREL}")
  set(TORVA_WEB_SIZE_OPTIONS -sMALLOC=emmalloc)
endif()

# How the key wait and the delays suspend the programs. "jspi": the engine's own stack switching
# (JavaScript Promise Integration: WebAssembly.Suspending and WebAssembly.promising), with the
# C++ exceptions as WebAssembly's own, so that no JavaScript frame stands between the run and its
# wait; the programs' code is not rewritten. "asyncify": the whole module rewritten to unwind and
# rewind its stack, for browsers without JSPI. The site (built with "jspi") carries both modules:
# torva.js/.wasm and, built in a build of its own, torva-asyncify.js/.wasm; the page loads one.
set(TORVA_WEB_SUSPEND jspi CACHE STRING "jspi or asyncify")
# Only the module (torva-asyncify.js/.wasm), for the site of a "jspi" build.
option(TORVA_WEB_MODULE_ONLY "Build the browser module alone, without the site" OFF)
# Every JavaScript import that suspends the WebAssembly stack. One left out makes its second
# suspend end in "unreachable" (asyncify), or fails to suspend (jspi: the page wraps these).
set(TORVA_WEB_SUSPENDING_IMPORTS torva_js_wait_key torva_js_sleep)
list(JOIN TORVA_WEB_SUSPENDING_IMPORTS "," TORVA_WEB_IMPORT_LIST)
if(TORVA_WEB_SUSPEND STREQUAL "jspi")
  set(TORVA_WEB_SUSPEND_OPTIONS -fwasm-exceptions)
  set(TORVA_WEB_MODULE torva)
  # Every library of the programs compiled with WebAssembly's exceptions (the -fexceptions of
  # the whole build gives way to it).
  get_directory_property(targets BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      target_compile_options(${target} PRIVATE -fwasm-exceptions)
    endif()
  endforeach()
else()
  set(TORVA_WEB_SUSPEND_OPTIONS -sASYNCIFY -sASYNCIFY_IMPORTS=[${TORVA_WEB_IMPORT_LIST}]
    # Room for the deepest suspended call chain (a reference page over a prompt over the pad...).
    -sASYNCIFY_STACK_SIZE=65536)
  set(TORVA_WEB_MODULE torva-asyncify)
endif()
set(TORVA_WEB_EXPORTS _torva_start _torva_output _torva_key _torva_load_font
    _torva_frame _torva_frame_width _torva_frame_height _torva_graphics_mode _torva_screen_text
    _torva_screen_cells _torva_cursor _torva_graphics_texts _torva_framebuffer_pixels
    _torva_set_high_contrast _torva_line_input _torva_windows _torva_end
    _torva_summary_clear _torva_summary_add _torva_summary _malloc _free)
list(JOIN TORVA_WEB_EXPORTS "," TORVA_WEB_EXPORT_LIST)

# The page's script: its modules (web/page/, main.js first) joined into one.
find_program(TORVA_NODE_PROGRAM node REQUIRED)
file(GLOB TORVA_PAGE_MODULES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/page/*.js)
set(TORVA_PAGE_SCRIPT ${CMAKE_BINARY_DIR}/page.js)
add_custom_command(OUTPUT ${TORVA_PAGE_SCRIPT}
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${TORVA_NODE_PROGRAM}
    ${CMAKE_CURRENT_LIST_DIR}/bundle_page.js ${CMAKE_SOURCE_DIR}/web/page/main.js ${TORVA_PAGE_SCRIPT}
  DEPENDS ${TORVA_PAGE_MODULES} ${CMAKE_CURRENT_LIST_DIR}/bundle_page.js
  COMMENT "Joining the page's modules"
  VERBATIM)
add_custom_target(torva_page_script DEPENDS ${TORVA_PAGE_SCRIPT})

add_executable(torva_web ${TORVA_WEB_DIR}/web_frontend.cpp ${TORVA_WEB_DIR}/web_exports.cpp
               ${CMAKE_SOURCE_DIR}/src/apps/web_main.cpp)
add_dependencies(torva_web torva_page_script)
if(TORVA_WEB_SUSPEND STREQUAL "jspi")
  target_compile_options(torva_web PRIVATE -fwasm-exceptions)
endif()
target_link_libraries(torva_web PRIVATE torva_webfront torva_tutor torva_setup torva_warnings)
set_target_properties(torva_web PROPERTIES OUTPUT_NAME ${TORVA_WEB_MODULE} SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
target_link_options(torva_web PRIVATE
  ${TORVA_WEB_SUSPEND_OPTIONS} ${TORVA_WEB_SIZE_OPTIONS} -lexports.js -sTEXTDECODER=2
  -sINCOMING_MODULE_JS_API=[instantiateWasm,printErr]
  -sEXPORTED_FUNCTIONS=[${TORVA_WEB_EXPORT_LIST}]
  -sEXPORTED_RUNTIME_METHODS=[ccall,FS,UTF8ToString,stringToUTF8,lengthBytesUTF8,HEAPU8,HEAP32]
  -sMODULARIZE -sEXPORT_NAME=createTorva -sINVOKE_RUN=0 -sALLOW_MEMORY_GROWTH
  -sENVIRONMENT=web
  # The page's script travels in the same file, after the module's factory: one request less.
  --extern-post-js ${TORVA_PAGE_SCRIPT})
set_target_properties(torva_web PROPERTIES LINK_DEPENDS ${TORVA_PAGE_SCRIPT})
# The JavaScript (Emscripten's and the page's) made small by terser where it is installed
# (scripts/install-deps.sh web): a third of its gzipped bytes, and less for the browser to parse.
find_program(TORVA_TERSER terser)
if(TORVA_TERSER AND CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
  add_custom_command(TARGET torva_web POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${TORVA_TERSER}
      ${CMAKE_BINARY_DIR}/site/${TORVA_WEB_MODULE}.js --compress --mangle --ecma 2020
      -o ${CMAKE_BINARY_DIR}/site/${TORVA_WEB_MODULE}.js
    VERBATIM)
elseif(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
  message(STATUS "No terser: the browser page's JavaScript is not made small")
endif()
if(TORVA_WEB_MODULE_ONLY)
  return()
endif()

# The module for browsers without JSPI, from a build of its own (every library compiled with
# Emscripten's JavaScript exceptions), looked at again at every build.
set(TORVA_WEB_FALLBACK ${CMAKE_BINARY_DIR}/asyncify)
if(TORVA_WEB_SUSPEND STREQUAL "jspi")
  include(ExternalProject)
  ExternalProject_Add(torva_web_asyncify
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${TORVA_WEB_FALLBACK}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DTORVA_TESTS=OFF -DTORVA_WEB_SUSPEND=asyncify
      -DTORVA_WEB_MODULE_ONLY=ON
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${TORVA_WEB_FALLBACK} --target torva_web
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${TORVA_WEB_FALLBACK}/site/torva-asyncify.js ${TORVA_WEB_FALLBACK}/site/torva-asyncify.wasm)
endif()

# The page and what it loads: data/ (the reference texts and SMALL.FNT seeded into the working
# folder, the stroked fonts' notice), the VGA font with its copyright file.
set(TORVA_SITE ${CMAKE_BINARY_DIR}/site)
file(GLOB TORVA_WEB_PAGE LIST_DIRECTORIES false CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
list(FILTER TORVA_WEB_PAGE EXCLUDE REGEX ".*/service-worker\\.js$")
file(GLOB TORVA_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
# The repository's own files (.gitattributes) are no part of the site.
list(FILTER TORVA_WEB_PAGE EXCLUDE REGEX "/\\.[^/]*$")
list(FILTER TORVA_DATA_FILES EXCLUDE REGEX "/\\.[^/]*$")
set(TORVA_SITE_FILES)
# The page (index.html, below) and the service worker go into the site through
# cmake/minify_page.js: made small (terser) in optimised builds.
set(TORVA_PAGE_WRITE ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${TORVA_NODE_PROGRAM}
  ${CMAKE_CURRENT_LIST_DIR}/minify_page.js)
set(TORVA_SMALL)
if(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
  set(TORVA_SMALL --small)
endif()
foreach(source ${TORVA_WEB_PAGE})
  get_filename_component(name ${source} NAME)
  if(name STREQUAL "index.html")
    continue()
  endif()
  list(APPEND TORVA_SITE_FILES ${TORVA_SITE}/${name})
  add_custom_command(OUTPUT ${TORVA_SITE}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${TORVA_SITE}/${name} DEPENDS ${source} VERBATIM)
endforeach()
foreach(source ${TORVA_DATA_FILES})
  get_filename_component(name ${source} NAME)
  list(APPEND TORVA_SITE_FILES ${TORVA_SITE}/data/${name})
  add_custom_command(OUTPUT ${TORVA_SITE}/data/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${TORVA_SITE}/data/${name} DEPENDS ${source}
    VERBATIM)
endforeach()
if(TORVA_WEB_SUSPEND STREQUAL "jspi")
  list(APPEND TORVA_SITE_FILES ${TORVA_SITE}/torva-asyncify.js ${TORVA_SITE}/torva-asyncify.wasm)
  add_custom_command(OUTPUT ${TORVA_SITE}/torva-asyncify.js ${TORVA_SITE}/torva-asyncify.wasm
    COMMAND ${CMAKE_COMMAND} -E copy ${TORVA_WEB_FALLBACK}/site/torva-asyncify.js
      ${TORVA_WEB_FALLBACK}/site/torva-asyncify.wasm ${TORVA_SITE}
    DEPENDS torva_web_asyncify ${TORVA_WEB_FALLBACK}/site/torva-asyncify.js VERBATIM)
endif()
if(TORVA_HAVE_VGA_FONT)
  list(APPEND TORVA_SITE_FILES ${TORVA_SITE}/vga8x16.psf ${TORVA_SITE}/vga8x16.COPYRIGHT)
  add_custom_command(OUTPUT ${TORVA_SITE}/vga8x16.psf ${TORVA_SITE}/vga8x16.COPYRIGHT
    COMMAND ${CMAKE_COMMAND} -E copy ${TORVA_VGA_FONT} ${TORVA_SITE}/vga8x16.psf
    COMMAND ${CMAKE_COMMAND} -E copy ${TORVA_VGA_FONT_COPYRIGHT} ${TORVA_SITE}/vga8x16.COPYRIGHT
    DEPENDS ${TORVA_VGA_FONT} ${TORVA_VGA_FONT_COPYRIGHT} VERBATIM)
endif()
# The page, with the build that draws its first screen written in: the digest of the modules,
# the data and the font (a kept picture of the first screen is shown only by the page of the
# build that drew it).
set(TORVA_PAGE_STAMP ${TORVA_SITE_FILES} ${TORVA_SITE}/${TORVA_WEB_MODULE}.js ${TORVA_SITE}/${TORVA_WEB_MODULE}.wasm)
add_custom_command(OUTPUT ${TORVA_SITE}/index.html
  COMMAND ${TORVA_PAGE_WRITE} ${CMAKE_SOURCE_DIR}/web/index.html ${TORVA_SITE}/index.html
    ${TORVA_SMALL} --stamp ${TORVA_PAGE_STAMP}
  # torva.wasm is written with torva.js, at every link.
  DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_CURRENT_LIST_DIR}/minify_page.js
    ${TORVA_SITE_FILES} ${TORVA_SITE}/${TORVA_WEB_MODULE}.js torva_web
  VERBATIM)
list(APPEND TORVA_SITE_FILES ${TORVA_SITE}/index.html)
# The service worker carries the digest of everything else in the site (its version).
set(TORVA_SITE_DIGESTED ${TORVA_SITE_FILES} ${TORVA_SITE}/${TORVA_WEB_MODULE}.js ${TORVA_SITE}/${TORVA_WEB_MODULE}.wasm)
list(JOIN TORVA_SITE_DIGESTED "|" TORVA_SITE_DIGESTED_LIST)
add_custom_command(OUTPUT ${TORVA_SITE}/service-worker.js
  COMMAND ${CMAKE_COMMAND} -DWORKER_IN=${CMAKE_SOURCE_DIR}/web/service-worker.js
    -DWORKER_OUT=${TORVA_SITE}/service-worker.js "-DSITE_FILES=${TORVA_SITE_DIGESTED_LIST}"
    -DSITE=${TORVA_SITE}
    -P ${CMAKE_CURRENT_LIST_DIR}/stamp_worker.cmake
  COMMAND ${TORVA_PAGE_WRITE} ${TORVA_SITE}/service-worker.js ${TORVA_SITE}/service-worker.js ${TORVA_SMALL}
  # torva.wasm is written with torva.js, at every link.
  DEPENDS ${CMAKE_SOURCE_DIR}/web/service-worker.js ${CMAKE_CURRENT_LIST_DIR}/stamp_worker.cmake
    ${CMAKE_CURRENT_LIST_DIR}/minify_page.js
    ${TORVA_SITE_FILES} ${TORVA_SITE}/${TORVA_WEB_MODULE}.js torva_web
  VERBATIM)
add_custom_target(torva_site ALL DEPENDS ${TORVA_SITE_FILES} ${TORVA_SITE}/service-worker.js)
