# Eight workstations saving new jobs with their yearly number, beside a bare locked increment and
# one row per number.
volskar_add_benchmark(jobsnumbering_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/jobsnumbering_benchmark.cpp
    LIBS volskar_jobs)
target_compile_definitions(jobsnumbering_benchmark PRIVATE JOBS_SAVE_WORKER="$<TARGET_FILE:jobs_save_worker>")
add_dependencies(jobsnumbering_benchmark jobs_save_worker)
