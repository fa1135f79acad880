volskar_add_benchmark(bom_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/bom_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/benchdb.cpp
            ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_bom volskar_schema Qt6::Widgets)
