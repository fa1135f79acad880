# The opening of a job's workshop planning: 20 routing lines over four years of calendar against
# 200,000 THEU rows, beside the grouped load query and a bare fill of the same grid rows.
volskar_add_benchmark(planification_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/planification_benchmark.cpp
    LIBS volskar_routing volskar_schema Qt6::Widgets)
