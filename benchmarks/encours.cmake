# The open items of a customer of 20,000 jobs not invoiced (FCLI_AFF) and the remaining
# deliveries of 20,000 lines (FENCOURS, coloured), each opened beside its query's first screen read.
volskar_add_benchmark(encours_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/encours_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/benchdb.cpp
            ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_reports volskar_schema Qt6::Widgets)
