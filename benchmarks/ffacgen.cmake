# The custom-job invoice window opening on 50,000 invoices against its first-screen query on both
# engines, and the display of a 300-line invoice against reading its rows.
volskar_add_benchmark(ffacgen_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ffacgen_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/benchdb.cpp
            ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_invoicing volskar_schema Qt6::Widgets)
