# A year of 20,000 invoices of 5 lines extracted beside posting them and exporting their rows.
volskar_add_benchmark(extraction_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/extraction_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/benchdb.cpp
            ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_exchange volskar_schema Qt6::Widgets)
