# Project helpers: one static library per folder, one test executable per area.
include(GoogleTest)

set(VOLSKAR_PCH_HEADERS
    <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QList>
    <QtCore/QHash> <QtCore/QDate> <QtCore/QDateTime> <QtCore/QDir> <QtCore/QFile>
    <memory> <vector> <string> <optional> <functional>)

# With GCC every library and test reuses one precompiled header: a header of its own per target
# came to over 100 MB each, some 10 GB per build folder. The targets' extra Qt and test
# definitions do not touch these headers, and -Winvalid-pch says so if that ever changes.
# Clang refuses a header built with other definitions, so there each target keeps its own.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    file(WRITE ${CMAKE_BINARY_DIR}/volskar_pch.cpp "// The shared precompiled header's own unit.\n")
    add_library(volskar_pch STATIC ${CMAKE_BINARY_DIR}/volskar_pch.cpp)
    target_link_libraries(volskar_pch PUBLIC Qt6::Core)
    target_precompile_headers(volskar_pch PRIVATE ${VOLSKAR_PCH_HEADERS})
endif()

function(volskar_precompiled_headers name)
    if(TARGET volskar_pch)
        target_precompile_headers(${name} REUSE_FROM volskar_pch)
    else()
        target_precompile_headers(${name} PRIVATE ${VOLSKAR_PCH_HEADERS})
    endif()
endfunction()

# volskar_add_library(NAME SOURCES ... LIBS ...)
function(volskar_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src/platform ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    volskar_precompiled_headers(${name})
endfunction()

# volskar_add_test(NAME SOURCES ... LIBS ... [TIMEOUT s] [LABELS ...]
#                  [GUI] [POSTGRESQL] [LIBREOFFICE]
#                  [GUI_TESTS ...] [POSTGRESQL_TESTS ...] [LIBREOFFICE_TESTS ...]
#                  [ENVIRONMENT VAR=value ...])
# LABELS name the area of every test of the executable. The labels gui (makes widgets),
# postgresql (needs the VOLSKAR_TEST_PG server) and libreoffice (runs soffice) are given per
# test, so that `ctest -L postgresql` runs only what needs the server: the option gives the
# label to every test of the executable, the *_TESTS list to the tests it names. Each entry of a list is a regular expression matching a whole test suite
# ("Demo") or a whole test name ("Demo.TheSameFormOnPostgres", "Engines/.*/PostgreSQL").
# ENVIRONMENT adds to the tests' environment, after the defaults (it may replace one).
set(VOLSKAR_NEED_LABELS gui postgresql libreoffice)

function(volskar_add_test name)
    cmake_parse_arguments(ARG "GUI;POSTGRESQL;LIBREOFFICE" "TIMEOUT"
        "SOURCES;LIBS;LABELS;GUI_TESTS;POSTGRESQL_TESTS;LIBREOFFICE_TESTS;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock volskar_testsupport)
    # The shared fixtures that make a demo family bring the demo library with them.
    if(ARG_SOURCES MATCHES "(familyfixture|docfamily)\\.cpp")
        target_link_libraries(${name} PRIVATE volskar_demo)
    endif()
    volskar_precompiled_headers(${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set(labels)
    foreach(label IN LISTS ARG_LABELS)
        if(label IN_LIST VOLSKAR_NEED_LABELS)
            string(TOUPPER ${label} option)
            message(AUTHOR_WARNING "${name}: give the label ${label} to the tests that need it "
                "(${option}_TESTS, or ${option} for all of them), not in LABELS")
            set(ARG_${option} TRUE)
        else()
            list(APPEND labels ${label})
        endif()
    endforeach()
    # Every test runs headless on the offscreen platform (plus the sanitizers' settings).
    set(env "VOLSKAR_HEADLESS=1" "QT_QPA_PLATFORM=offscreen" ${VOLSKAR_TEST_ENVIRONMENT} ${ARG_ENVIRONMENT})
    # Discovery keeps only the first value of a list property, so labels and environment are
    # set on the discovered tests by a file of our own, read after the discovery's.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        TEST_LIST ${name}_TESTS
        PROPERTIES TIMEOUT ${ARG_TIMEOUT})
    set(script "if(NOT ${name}_TESTS)\n  return()\nendif()\n")
    string(APPEND script
        "set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${env}]==])\n"
        "foreach(_vsk_test IN LISTS ${name}_TESTS)\n"
        "  set(_vsk_labels [==[${labels}]==])\n"
        "  string(REGEX REPLACE \"  # GetParam.*\" \"\" _vsk_bare \"\${_vsk_test}\")\n")
    foreach(label IN LISTS VOLSKAR_NEED_LABELS)
        string(TOUPPER ${label} option)
        if(ARG_${option})
            string(APPEND script "  list(APPEND _vsk_labels ${label})\n")
        elseif(ARG_${option}_TESTS)
            list(JOIN ARG_${option}_TESTS "|" alternatives)
            string(APPEND script
                "  if(_vsk_bare MATCHES [==[^(${alternatives})([.].*)?$]==])\n"
                "    list(APPEND _vsk_labels ${label})\n"
                "  endif()\n")
        endif()
    endforeach()
    string(APPEND script
        "  set_tests_properties(\"\${_vsk_test}\" PROPERTIES LABELS \"\${_vsk_labels}\")\n"
        "endforeach()\n")
    set(props ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
    file(WRITE ${props} "${script}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props})
endfunction()
