# The invoice list's batch panel listing a customer's 5,000 invoices against its query read whole
# plus one document look-up per row.
volskar_add_benchmark(editionmult_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/editionmult_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_receivables volskar_invoicing volskar_schema Qt6::Widgets)
