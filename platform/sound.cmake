# The speaker: its tone engine, the renderer, the WAV file and the headless speaker need no SDL.
add_library(veldrim_sound STATIC
  headless_speaker.cpp
  speaker_synth.cpp
  tone_engine.cpp
  wav_writer.cpp)
# Needs only the numbers and the tone request; the headless machine, in veldrim_platform, uses it.
target_link_libraries(veldrim_sound PUBLIC veldrim_runtime)
target_link_libraries(veldrim_platform PUBLIC veldrim_sound)

# The speaker on a sound device, for the SDL machine.
find_package(SDL2 CONFIG REQUIRED)
add_library(veldrim_sound_sdl STATIC sdl_speaker.cpp)
target_link_libraries(veldrim_sound_sdl PUBLIC veldrim_sound PRIVATE SDL2::SDL2 ${CMAKE_DL_LIBS})

if(VELDRIM_BENCH)
  find_package(benchmark QUIET)
endif()
if(TARGET benchmark::benchmark)
  add_executable(sound_bench ${PROJECT_SOURCE_DIR}/bench/sound_bench.cpp)
  target_link_libraries(sound_bench PRIVATE veldrim_sound_sdl benchmark::benchmark)
endif()
