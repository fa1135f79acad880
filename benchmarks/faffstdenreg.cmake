volskar_add_benchmark(faffstdenreg_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/faffstdenreg_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/benchdb.cpp
            ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_standard_jobs volskar_schema Qt6::Widgets)

# Eight workstations saving new standard jobs with their yearly number, beside a bare locked
# increment and one row per number.
volskar_add_benchmark(stdnumbering_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/stdnumbering_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/benchdb.cpp
            ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_standard_jobs volskar_schema Qt6::Widgets)
target_compile_definitions(stdnumbering_benchmark PRIVATE FAFFSTDENREG_WORKER="$<TARGET_FILE:faffstdenreg_worker>")
add_dependencies(stdnumbering_benchmark faffstdenreg_worker)
