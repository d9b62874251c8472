# Writes the site's service worker with the digest of the site's files in it, so that every
# build whose files differ is a new worker to the browser (which then replaces its offline copy).
# The worker also gets the list of those files (their paths inside the site folder SITE).
#   cmake -DWORKER_IN=web/service-worker.js -DWORKER_OUT=site/service-worker.js
#         -DSITE_FILES="a|b|..." -DSITE=site -P stamp_worker.cmake
string(REPLACE "|" ";" files "${SITE_FILES}")
list(SORT files)
set(digests "")
set(names "")
foreach(file IN LISTS files)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "stamp_worker: no ${file}")
  endif()
  get_filename_component(name "${file}" NAME)
  file(SHA256 "${file}" digest)
  string(APPEND digests "${name} ${digest}\n")
  file(RELATIVE_PATH path "${SITE}" "${file}")
  string(APPEND names "'${path}', ")
endforeach()
string(REGEX REPLACE ", $" "" TORVA_SITE_LIST "${names}")
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 TORVA_SITE_VERSION)
configure_file("${WORKER_IN}" "${WORKER_OUT}" @ONLY)
