# The layering check run on a small tree with known back edges: it must fail, name each of them
# and nothing else (allowed includes and links, a commented-out include).
#   cmake -DSCRIPT=<check-layering.cmake> -DFIXTURE=<tree> -P check_layering_test.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -P ${SCRIPT}
    RESULT_VARIABLE resultat OUTPUT_VARIABLE sortie ERROR_VARIABLE sortie)
if(resultat EQUAL 0)
    message(FATAL_ERROR "the check passed a tree with back edges:\n${sortie}")
endif()
set(attendues
    "src/platform/db/database.h includes core/context.h: platform builds before core"
    "src/reference/articles.cpp includes stock/sortie.h: reference builds before stock"
    "src/office/gword.h includes office/macros.h: office_word builds before office"
    "src/reference/CMakeLists.txt links volskar_reference to volskar_stock: reference builds before stock"
    "src/office/CMakeLists.txt links volskar_office_word to volskar_office: office_word builds before office"
    "5 back edge(s)")
foreach(ligne IN LISTS attendues)
    string(FIND "${sortie}" "${ligne}" position)
    if(position LESS 0)
        message(FATAL_ERROR "the check did not say \"${ligne}\":\n${sortie}")
    endif()
endforeach()
message(STATUS "The layering check names the fixture's five back edges")
