volskar_add_benchmark(faffstdenreg_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/faffstdenreg_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/benchdb.cpp
            ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_standard_jobs volskar_schema Qt6::Widgets)
