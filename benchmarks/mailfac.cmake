# The multiple mail of 200 edited invoices against LibreOffice's own batch conversion of the same
# 200 documents.
volskar_add_benchmark(mailfac_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/mailfac_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_invoicing volskar_schema Qt6::Widgets)
