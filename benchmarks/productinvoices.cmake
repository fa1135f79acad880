# The product-invoice window opening on 50,000 invoices against its list's first-screen query;
# a 300-line invoice shown (lines, locks, totals) against reading its rows.
volskar_add_benchmark(productinvoices_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/productinvoices_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_product_invoices volskar_schema Qt6::Widgets)
