volskar_add_benchmark(dbcontention_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/dbcontention_benchmark.cpp
    LIBS volskar_db)
