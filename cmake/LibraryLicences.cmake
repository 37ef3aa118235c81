# quarnex_library_licences(PREFIX LIBRARY OUT_VAR): the licence texts and
# Debian's copyright file of one of the four libraries, which
# scripts/lib/windows-libs.sh and scripts/lib/web-libs.sh keep in their prefix
# under share/licenses/LIBRARY/, sorted.
function(quarnex_library_licences prefix library out)
  file(GLOB texts ${prefix}/share/licenses/${library}/*)
  if(NOT texts)
    message(FATAL_ERROR "no licence texts of ${library} in ${prefix}/share/licenses")
  endif()
  list(SORT texts)
  set(${out} ${texts} PARENT_SCOPE)
endfunction()
