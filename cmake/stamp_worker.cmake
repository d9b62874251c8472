# Writes the site's service worker with the digest of the site's files in it, so that every
# build whose files differ is a new worker to the browser (which then replaces its offline copy).
#   cmake -DWORKER_IN=web/service-worker.js -DWORKER_OUT=site/service-worker.js
#         -DSITE_FILES="a|b|..." -P stamp_worker.cmake
string(REPLACE "|" ";" files "${SITE_FILES}")
list(SORT files)
set(digests "")
foreach(file IN LISTS files)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "stamp_worker: no ${file}")
  endif()
  get_filename_component(name "${file}" NAME)
  file(SHA256 "${file}" digest)
  string(APPEND digests "${name} ${digest}\n")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 TORVA_SITE_VERSION)
configure_file("${WORKER_IN}" "${WORKER_OUT}" @ONLY)
