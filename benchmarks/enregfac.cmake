# Eight workstations saving whole custom-job invoices (take-overs and new rows with their lines,
# units, job state and history), beside eight saving a bare numbered row.
volskar_add_benchmark(enregfac_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/enregfac_benchmark.cpp
    LIBS volskar_invoicing)
target_compile_definitions(enregfac_benchmark PRIVATE ENREGFAC_WORKER="$<TARGET_FILE:enregfac_worker>"
                                                      INVOICING_WORKER="$<TARGET_FILE:invoicing_worker>")
add_dependencies(enregfac_benchmark enregfac_worker invoicing_worker)
