# The progress report over 5,000 jobs with invoices, hours and supplier orders: the copy into
# TMP_LSTAFF beside the three look-ups per job, and the report laid out in pages.
volskar_add_benchmark(avancement_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/avancement_benchmark.cpp
    LIBS volskar_jobs Qt6::Widgets)
target_compile_definitions(avancement_benchmark PRIVATE VOLSKAR_REPORTS_DIR="${PROJECT_SOURCE_DIR}/templates/reports")
