volskar_add_benchmark(report_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_benchmark.cpp
    LIBS volskar_report Qt6::Widgets)
