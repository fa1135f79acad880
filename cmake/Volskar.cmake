# Project helpers: one static library per folder, one test executable per area.
include(GoogleTest)

set(VOLSKAR_PCH_HEADERS
    <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QList>
    <QtCore/QHash> <QtCore/QDate> <QtCore/QDateTime> <QtCore/QDir> <QtCore/QFile>
    <memory> <vector> <string> <optional> <functional>)

# volskar_add_library(NAME SOURCES ... LIBS ...)
function(volskar_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src/platform ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    target_precompile_headers(${name} PRIVATE ${VOLSKAR_PCH_HEADERS})
endfunction()

# volskar_add_test(NAME SOURCES ... LIBS ... [GUI] [TIMEOUT s] [LABELS ...])
# GUI tests run on the offscreen platform; labels tell which tests need
# PostgreSQL, LibreOffice or a window so that each group can be run alone.
function(volskar_add_test name)
    cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock volskar_testsupport)
    target_precompile_headers(${name} PRIVATE ${VOLSKAR_PCH_HEADERS})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set(labels ${ARG_LABELS})
    set(env "VOLSKAR_HEADLESS=1")
    if(ARG_GUI)
        list(APPEND labels gui)
    endif()
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
    # Discovery keeps only the first value of a list property, so labels and environment are
    # set on the discovered tests by a file of our own, read after the discovery's.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        TEST_LIST ${name}_TESTS
        PROPERTIES TIMEOUT ${ARG_TIMEOUT})
    set(props ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
    file(WRITE ${props}
        "set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${labels}\" ENVIRONMENT \"${env}\")\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props})
endfunction()
