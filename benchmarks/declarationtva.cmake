# The monthly VAT statement's four runs over a year of 20,000 invoices with 100,000 lines and of
# 5,000 supplier invoices with 20,000 receptions, beside their selection queries read to the end.
volskar_add_benchmark(declarationtva_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/declarationtva_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/benchdb.cpp
            ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_reports volskar_schema Qt6::Widgets)
