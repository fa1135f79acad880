# The cost of a login (hashing and checking a password) and of applying field rights to a form.
volskar_add_benchmark(rights_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/rights_benchmark.cpp
    LIBS volskar_core Qt6::Widgets)
