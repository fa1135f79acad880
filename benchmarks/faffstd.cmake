# The standard-job window opening on 50,000 jobs against its first-screen query, and the lines of
# a 500-line job shown against reading their rows.
volskar_add_benchmark(faffstd_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/faffstd_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_standard_jobs volskar_schema Qt6::Widgets)
