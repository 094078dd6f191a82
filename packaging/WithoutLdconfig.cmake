# Run by CPack after it made the package (CPACK_POST_BUILD_SCRIPTS). CPack
# gives every package with a library under /usr/lib/<folder> maintainer
# scripts that call ldconfig. This package's libraries are its own, found
# through $ORIGIN and never through the linker's cache, so the calls do
# nothing, and their postrm would keep the package known to dpkg ("rc") after
# `dpkg -r`. The package is unpacked and built again without them; its files
# and their checksums stay as they were.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(tree ${deb}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb --raw-extract ${deb} ${tree} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb could not unpack ${deb}")
  endif()
  file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build ${tree} ${deb}
                  OUTPUT_QUIET RESULT_VARIABLE status)
  file(REMOVE_RECURSE ${tree})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb could not build ${deb} again")
  endif()
endforeach()
