# SPDX-License-Identifier: GPL-3.0-or-later
# The folder rules on the link lines: the configure step stops when a library links what its layer may
# not, so a dependency the layers forbid fails the build, not a review.

# orlenby_links_only(target ALLOWED...): every library `target` links is one of ALLOWED (or a PkgConfig::
# library when ALLOWED holds "PkgConfig::*").
function(orlenby_links_only target)
    get_target_property(_libs ${target} LINK_LIBRARIES)
    if(NOT _libs)
        return()
    endif()
    foreach(_lib ${_libs})
        if(_lib IN_LIST ARGN)
            continue()
        endif()
        if(_lib MATCHES "^PkgConfig::" AND "PkgConfig::*" IN_LIST ARGN)
            continue()
        endif()
        message(FATAL_ERROR "${target} links ${_lib}; its layer may link only: ${ARGN}")
    endforeach()
endfunction()

# orlenby_links_none(target FORBIDDEN...): `target` links none of FORBIDDEN.
function(orlenby_links_none target)
    get_target_property(_libs ${target} LINK_LIBRARIES)
    if(NOT _libs)
        return()
    endif()
    foreach(_lib ${_libs})
        if(_lib IN_LIST ARGN)
            message(FATAL_ERROR "${target} links ${_lib}, which its layer may not use")
        endif()
    endforeach()
endfunction()

set(_doubles orlenby_testdoubles orlenby_fakeaudio orlenby_testsupport)
orlenby_links_only(orlenby_core orlenby_resources Qt6::Core Qt6::Network QCoro6::Core QCoro6::Network
                   OpenSSL::Crypto)
orlenby_links_only(orlenby_session orlenby_core Qt6::Core QCoro6::Core)
orlenby_links_only(orlenby_platform orlenby_core orlenby_session Qt6::Core Qt6::Gui Qt6::Network Qt6::DBus
                   QCoro6::Core QCoro6::DBus "PkgConfig::*")
orlenby_links_none(orlenby_design orlenby_platform orlenby_session orlenby_records orlenby_settings
                   orlenby_shell orlenby_start ${_doubles})
foreach(_views orlenby_records orlenby_settings orlenby_shell)
    orlenby_links_none(${_views} orlenby_platform orlenby_start ${_doubles})
endforeach()
orlenby_links_none(orlenby ${_doubles})
