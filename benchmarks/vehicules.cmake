# The vehicle file: a 50-unit job filed over 20,000 vehicles and 50,000 jobs, against 50 keyed
# look-ups of the same vehicles.
volskar_add_benchmark(vehicules_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/vehicules_benchmark.cpp
    LIBS volskar_jobs volskar_schema)
