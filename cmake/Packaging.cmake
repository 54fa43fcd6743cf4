# What the player brings to a desktop (menu entries, icon, AppStream metadata,
# manual pages, copyright and changelog), installed with the programs, and the
# Debian package CPack makes of the whole install (scripts/package).

set(packaging_source ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_build ${PROJECT_BINARY_DIR}/packaging)
set(KELMAR_APP_ID org.kelmar.Kelmar)

# The changelog's newest entry is the release being built: its version must be
# the project's, and its date is the release date the metadata and manual
# pages carry.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${packaging_source}/changelog)
file(STRINGS ${packaging_source}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^kelmar \\(([^)]+)\\)" OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog: its newest entry is not version ${PROJECT_VERSION}, "
                      "the project's version: add an entry for it")
endif()
file(STRINGS ${packaging_source}/changelog changelog_signatures REGEX "^ -- .*>  ")
list(GET changelog_signatures 0 newest_signature)
string(REGEX REPLACE "^ -- .*>  " "" changelog_date "${newest_signature}")
execute_process(COMMAND date -u -d "${changelog_date}" +%F
                OUTPUT_VARIABLE KELMAR_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE date_failed)
if(date_failed)
  message(FATAL_ERROR "packaging/changelog: the newest entry's date \"${changelog_date}\" is not a date")
endif()

# Manual pages and the changelog are installed compressed, as Debian keeps
# them; -n leaves out the file's name and time, so the bytes are the same on
# every build.
function(kelmar_gzip source target)
  add_custom_command(OUTPUT ${target}
    COMMAND gzip -9n -c ${source} > ${target}
    DEPENDS ${source}
    VERBATIM)
endfunction()

set(packaging_files)
foreach(program kelmar kelmar-pack kelmar-inspect kelmar-contactsheet)
  configure_file(${packaging_source}/man/${program}.1.in ${packaging_build}/man/${program}.1 @ONLY)
  kelmar_gzip(${packaging_build}/man/${program}.1 ${packaging_build}/man/${program}.1.gz)
  list(APPEND packaging_files ${packaging_build}/man/${program}.1.gz)
  install(FILES ${packaging_build}/man/${program}.1.gz DESTINATION share/man/man1)
endforeach()

kelmar_gzip(${packaging_source}/changelog ${packaging_build}/changelog.gz)
list(APPEND packaging_files ${packaging_build}/changelog.gz)

set(icon ${packaging_build}/${KELMAR_APP_ID}.svg)
add_custom_command(OUTPUT ${icon}
  COMMAND kelmar-make-icon ${icon}
  DEPENDS kelmar-make-icon
  VERBATIM)
list(APPEND packaging_files ${icon})
add_custom_target(packaging_files ALL DEPENDS ${packaging_files})

configure_file(${packaging_source}/${KELMAR_APP_ID}.metainfo.xml.in
               ${packaging_build}/${KELMAR_APP_ID}.metainfo.xml @ONLY)

install(FILES ${packaging_source}/${KELMAR_APP_ID}.desktop ${packaging_source}/${KELMAR_APP_ID}.Setup.desktop
        DESTINATION share/applications)
install(FILES ${packaging_build}/${KELMAR_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${icon} DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${packaging_source}/copyright ${packaging_build}/changelog.gz DESTINATION share/doc/kelmar)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelmar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time demo player with a built-in show")
# Lines as the package shows them: each under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "kelmar plays a real-time demo: a script places effects on layers over
time, with 3D scenes, models, pictures and music read from an encrypted
archive. The program carries a show of its own and plays it full screen
with sound, on a graphics card or on Mesa's software renderer.

It also renders a show headless into PNG frames, a WAV soundtrack or a
video, and times every effect. kelmar-pack lists, extracts, creates and
appends media archives; kelmar-inspect summarises a media file as the
engine reads it.")
set(KELMAR_PACKAGE_MAINTAINER "kelmar maintainers <maintainers@users.noreply.c-seed-ad2eba10.example>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KELMAR_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Dependencies are read from the programs and the setup module themselves;
# ffmpeg only serves --video.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ffmpeg)
# Stripped in the package: install(TARGETS) strips the tools and the module,
# and the player's own install rule strips it and appends its archive again.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
include(CPack)
