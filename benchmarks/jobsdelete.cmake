# The checks of a job's deletion over a million stock movements, beside the one aggregate query
# they need.
volskar_add_benchmark(jobsdelete_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/jobsdelete_benchmark.cpp
    LIBS volskar_jobs)
