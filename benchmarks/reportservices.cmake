# A 10,000-row list printed through the report request, by the report window and without it.
volskar_add_benchmark(reportservices_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/reportservices.cpp
    LIBS volskar_office Qt6::Widgets Qt6::PrintSupport)
