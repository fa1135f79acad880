# A pre-invoice's 200 lines written from its grid beside the same rows inserted raw in one
# transaction (the sqlite3 C API; libpq on PostgreSQL).
volskar_add_benchmark(lineswrite_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/lineswrite_benchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/benchdb.cpp
            ${CMAKE_CURRENT_LIST_DIR}/widgetmain.cpp
    LIBS volskar_preinvoice volskar_schema Qt6::Widgets sqlite3)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
target_link_libraries(lineswrite_benchmark PRIVATE PkgConfig::LIBPQ)
