# The bills on statement of 10,000 invoices: the whole fill of TMP_TRAITE beside its read with the
# bills computed and its write in one transaction.
volskar_add_benchmark(traites_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/traites_benchmark.cpp
    LIBS volskar_receivables Qt6::Widgets)
