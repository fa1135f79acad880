# Numbers from one PostgreSQL counter row by several processes, beside psql sending the same.
volskar_add_benchmark(numbering_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/numbering_benchmark.cpp
    LIBS volskar_db)
