# Eight workstations saving new invoices with their number, beside a bare locked increment and
# one row per number.
volskar_add_benchmark(invoicingnumbering_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/invoicingnumbering_benchmark.cpp
    LIBS volskar_invoicing)
target_compile_definitions(invoicingnumbering_benchmark PRIVATE INVOICING_WORKER="$<TARGET_FILE:invoicing_worker>")
add_dependencies(invoicingnumbering_benchmark invoicing_worker)
