volskar_add_benchmark(db_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/db_benchmark.cpp
    LIBS volskar_db)
