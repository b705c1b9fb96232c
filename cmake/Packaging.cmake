# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack -G DEB` in a Release build folder makes orlenby_VERSION_ARCH.deb from the
# install rules, with its dependencies read off the libraries the binary links (dpkg-shlibdeps).
# scripts/package.sh does all of it from a fresh checkout.
set(ORLENBY_PACKAGE_MAINTAINER "Orlenby developers <maintainers@orlenby.org>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orlenby)
set(CPACK_PACKAGE_VENDOR "Orlenby developers")
set(CPACK_PACKAGE_CONTACT "${ORLENBY_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "guided breathing, body scans and sleep wind-downs")
# Debian shows the description as it stands: lines under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION [=[
Orlenby guides short calm practices: breathing patterns, body scans, short
resets and sleep wind-downs, shown on screen and read aloud, over background
sound that it synthesises as it plays.

Around the practices: a private journal encrypted at rest with its key in the
desktop keyring, routines, collections and saved sound mixes, trends,
reminders with quiet hours, a readable export, and optional sync with a
self-hosted HTTPS server. veska://practice/... links open in Orlenby.]=])
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not linked, so shlibdeps cannot see them: the keyring service that holds the record key, the fonts the
# application registers at start (it falls back to the default family without them), and the system
# certificate store it trusts for sync.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring, fonts-inter, fonts-quicksand, fonts-noto-core, ca-certificates")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The sound, sound-file and speech libraries are opened at first use, not linked, so dpkg-shlibdeps never
# sees them: depend on each as dpkg-shlibdeps would, through the shlibs entry of the package that owns it.
function(orlenby_opened_library_depends var)
    find_program(_dpkg_query dpkg-query)
    get_property(_libs GLOBAL PROPERTY ORLENBY_OPENED_LIBRARIES)
    set(_depends "")
    foreach(_lib ${_libs})
        get_filename_component(_real ${_lib} REALPATH)
        string(REGEX MATCH "^(.+)\\.so\\.([0-9]+)$" _ignored "${_lib}")
        get_filename_component(_name "${CMAKE_MATCH_1}" NAME)
        set(_major ${CMAKE_MATCH_2})
        set(_entry "")
        if(_dpkg_query AND NOT _major STREQUAL "")
            execute_process(COMMAND ${_dpkg_query} -S ${_real} OUTPUT_VARIABLE _owner ERROR_QUIET)
            string(REGEX MATCH "^[^ ,]+:" _owner "${_owner}")
            string(REGEX REPLACE ":$" "" _owner "${_owner}")
            if(_owner)
                execute_process(COMMAND ${_dpkg_query} --control-show ${_owner} shlibs
                                OUTPUT_VARIABLE _shlibs ERROR_QUIET)
                string(REGEX MATCH "(^|\n)${_name} ${_major} ([^\n]+)" _ignored "${_shlibs}")
                set(_entry "${CMAKE_MATCH_2}")
            endif()
        endif()
        if(NOT _entry)
            message(WARNING "No Debian package found for ${_lib}: the package will not depend on it")
            continue()
        endif()
        list(APPEND _depends "${_entry}")
    endforeach()
    list(JOIN _depends ", " _joined)
    set(${var} "${_joined}" PARENT_SCOPE)
endfunction()
orlenby_opened_library_depends(CPACK_DEBIAN_PACKAGE_DEPENDS)

include(CPack)
