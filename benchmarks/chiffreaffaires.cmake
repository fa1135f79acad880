# The turnover statistics over five years of invoices: invoice mode over 100,000 invoices and line
# mode over their 1,000,000 lines, each beside its selection read to the end with the appends of
# the rows it keeps.
volskar_add_benchmark(chiffreaffaires_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/chiffreaffaires_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/benchdb.cpp
            ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_reports volskar_schema Qt6::Widgets)
