# The global invoice list opening on 50,000 invoices against its first-screen query, and its
# totals against one pass over the list's record set; the outstanding-invoice window against its
# own first-screen query, and a payment against one keyed update.
volskar_add_benchmark(flstfact_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/flstfact_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_receivables volskar_invoicing volskar_schema Qt6::Widgets)
