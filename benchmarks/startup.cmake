# The headless start-up of the menu band beside the password check alone and a bare window.
volskar_add_benchmark(startup_benchmark
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_benchmark.cpp
    LIBS volskar_core volskar_demo Qt6::Widgets)
