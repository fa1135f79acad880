volskar_add_benchmark(stock_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/stock_benchmark.cpp
    LIBS volskar_stock)
target_compile_definitions(stock_benchmark PRIVATE STOCK_WORKER="$<TARGET_FILE:stock_worker>")
add_dependencies(stock_benchmark stock_worker)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
target_link_libraries(stock_benchmark PRIVATE PkgConfig::LIBPQ)
