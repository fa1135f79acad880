# The standard jobs' work in progress and list print: the valuation of 5,000 jobs of 50,000
# lines beside its query alone, and the copy of a list of 20,000 jobs into TMP_LSTAFS beside a
# plain read of them and a write of as many rows in one transaction.
volskar_add_benchmark(encoursstd_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/encoursstd_benchmark.cpp
    LIBS volskar_standard_jobs Qt6::Widgets)
