# The list tools over 100,000 rows: filtering, sorting and finding as the dialogs do it.
volskar_add_benchmark(listops_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/listops_benchmark.cpp
    LIBS volskar_ui volskar_schema Qt6::Widgets sqlite3)
