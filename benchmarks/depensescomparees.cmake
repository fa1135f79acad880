# One month's compared expenses over a million stock movements, beside that month's exits read
# by the index of the movements by kind and date.
volskar_add_benchmark(depensescomparees_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/depensescomparees_benchmark.cpp
    LIBS volskar_routing volskar_schema benchmark::benchmark_main)
